#include "shell/keys.h"

// Null until the shell opens its first window; readers treat null as "no key held".
TKeyArray* activeKeys = nullptr;
