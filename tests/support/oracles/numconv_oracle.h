// numconv_oracle: text to float in its straightforward form, the reference that
// TryStrToFloat, FastFloatWord and FastFloatWords are held to. Test-only.
#pragma once

#include <string_view>

// TryStrToFloat's contract (platform/numconv.h), by checking the grammar on its own and
// then handing the text, with '.' as its separator and no '+', to std::from_chars.
bool TryStrToFloatPlain(std::string_view text, float& value);
