#!/bin/bash
# The program ships one path per job: none of the plain references that the tests hold the
# fast paths to is in it. Its symbol table must name the fast paths (so that the check
# reads a table at all) and none of the references.
# Usage: no_oracles_check.sh NM PROGRAM
set -u
nm_tool=$1 program=$2
symbols=$("$nm_tool" --demangle --defined-only "$program") || { echo "cannot read the symbols of $program"; exit 1; }
status=0
for present in AnimateModel BlendPose SkinVertices CaptureRoom CollideHeightField TryStrToFloat; do
  if ! grep -qE "[[:space:]]${present}\(" <<<"$symbols"; then
    echo "$program: no symbol $present: is it stripped?"
    status=1
  fi
done
for oracle in BlendPosePlain SkinVerticesPlain AnimateModelPlain CaptureRoomImmediate \
              CollideHeightFieldPassByPass TryStrToFloatPlain; do
  if grep -qE "[[:space:]]${oracle}\(" <<<"$symbols"; then
    echo "$program holds the test oracle $oracle"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$program: the fast paths, and no test oracle"
exit $status
