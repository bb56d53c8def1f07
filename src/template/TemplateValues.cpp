/*
 * Turns cJSON items into field values and copes with a missing or wrongly typed item by giving
 * zero or keeping the field as it was. Number readers return a value, while the string, colour and
 * rectangle readers write into the caller's field. Float fields pass through FloatField, whether
 * the number came from JSON directly or from ParseLeadingNumber.
 */
#include "template/TemplateValues.h"

#include "platform/win/Numeric.h"
#include "platform/win/Utf.h"

#include <cjson/cJSON.h>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tmpl {

int ReadInteger(const cJSON* item)
{
    if (cJSON_IsTrue(item))
        return 1;
    if (!cJSON_IsNumber(item))
        return 0;
    return qvtx::truncToInt(item->valuedouble);
}

double ReadReal(const cJSON* item)
{
    // A number too large for a double reads as infinity: no field may hold one.
    return cJSON_IsNumber(item) && std::isfinite(item->valuedouble) ? item->valuedouble : 0.0;
}

namespace {
// A value for a float field: one beyond the float range is refused like a non-number.
float FloatField(double value)
{
    // The range is tested before the cast because converting a double outside the float range is
    // undefined.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}
} // namespace

double ParseLeadingNumber(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    double sign = 1.0;
    if (*p == '+' || *p == '-') {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    double mantissa = 0.0;
    int digits = 0;
    int scale = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits)
        mantissa = mantissa * 10.0 + (*p - '0');
    if (*p == '.') {
        // Each fraction digit joins the mantissa and lowers the scale: "12.5" gives 125 and -1,
        // hence 125 / 10.
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits) {
            mantissa = mantissa * 10.0 + (*p - '0');
            --scale;
        }
    }
    if (digits == 0)
        return 0.0;
    // The exponent is read through q, so a bare "e" changes nothing: "3em" stays 3.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        int expSign = 1;
        if (*q == '+' || *q == '-') {
            if (*q == '-')
                expSign = -1;
            ++q;
        }
        if (*q >= '0' && *q <= '9') {
            int exponent = 0;
            // Growth stops at six digits, which keeps a long exponent from overflowing the int. A
            // huge one can still make the result infinite, which FloatField turns into 0.
            for (; *q >= '0' && *q <= '9'; ++q)
                exponent = exponent < 100000 ? exponent * 10 + (*q - '0') : exponent;
            scale += expSign * exponent;
        }
    }
    // Dividing by an exact power of ten keeps "0.1" as close to 0.1 as a double can be.
    return sign * (scale < 0 ? mantissa / std::pow(10.0, -scale) : mantissa * std::pow(10.0, scale));
}

float ReadFlexReal(const cJSON* item)
{
    if (cJSON_IsNumber(item))
        return FloatField(item->valuedouble);
    if (cJSON_IsString(item) && item->valuestring)
        return FloatField(ParseLeadingNumber(item->valuestring));
    return 0.0f;
}

void ReadString(const cJSON* item, WCHAR* field, std::size_t capacity)
{
    if (!cJSON_IsString(item) || !item->valuestring)
        return;
    qvtx::win::utf8ToUtf16(item->valuestring, std::strlen(item->valuestring), field, capacity);
}

void ReadColor(const cJSON* item, COLORREF* field)
{
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 3)
        return;
    COLORREF value = 0;
    for (int i = 0; i < 3; ++i) {
        // Masking wraps instead of clamping: 256 becomes 0 and -1 becomes 255. [255, 128, 0] gives
        // 255 + 128 * 256 = 33023.
        auto component = static_cast<std::uint32_t>(ReadInteger(cJSON_GetArrayItem(item, i))) & 0xFF;
        value |= component << (8 * i);
    }
    *field = value;
}

void ReadRect(const cJSON* item, float field[4])
{
    if (!cJSON_IsArray(item) || cJSON_GetArraySize(item) != 4)
        return;
    for (int i = 0; i < 4; ++i)
        field[i] = FloatField(ReadReal(cJSON_GetArrayItem(item, i)));
}

} // namespace tmpl
