// The value kinds of a template member: how a JSON value becomes a field.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>

struct cJSON;

namespace tmpl {

// A number truncated toward zero and clamped to the signed 32-bit range; true 1; anything else 0.
int ReadInteger(const cJSON* item);
// A finite number; anything else 0.
double ReadReal(const cJSON* item);
// A number, or a string holding one (leading blanks, sign, digits, decimal point, exponent;
// reading stops at the first character that cannot continue it) within the float range; anything
// else 0.
float ReadFlexReal(const cJSON* item);
// Parses the leading number of a string the way flex reals are read; 0 when there is none.
double ParseLeadingNumber(const char* text);
// A string converted from UTF-8 into the fixed field; anything else leaves the field untouched.
void ReadString(const cJSON* item, WCHAR* field, std::size_t capacity);
// An array of exactly 3 integers (low 8 bits each) as R + G*256 + B*65536; anything else leaves
// the field untouched.
void ReadColor(const cJSON* item, COLORREF* field);
// An array of exactly 4 items, each a number within the float range or 0; anything else leaves the
// field untouched.
void ReadRect(const cJSON* item, float field[4]);

} // namespace tmpl
