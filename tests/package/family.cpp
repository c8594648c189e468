// The family header alone, built as C++.
#include "family.c"
