/*
 * Builds JSON text by appending to one string. Two stacks, pushed and popped together, hold for
 * each open object or array whether it is still empty and whether it stays on one line; prefix()
 * reads them to place commas, breaks and indents. Calls must nest properly, as the end methods pop
 * without checking.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qvtxtool {

namespace {

// Tries 1 digit, then 2 and so on, until the text reads back as the same number. 1280 comes out as
// 1.28e+03 at three digits, and a float 0.1 as 0.1 because the comparison is made in float.
// Infinity and NaN have no JSON form and become null.
template <typename Real>
std::string shortest(Real number, int maxDigits)
{
    if (!std::isfinite(number))
        return "null";
    char buf[40];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(number));
        if (static_cast<Real>(std::strtod(buf, nullptr)) == number)
            break;
    }
    return buf;
}

} // namespace

std::string quote(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters below 0x20.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void JsonWriter::prefix(const char* key)
{
    // With nothing open this is the outermost value, which gets no comma and no indent.
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ",";
        first_.back() = false;
        if (inline_.back())
            out_ += pretty_ && out_.back() != '[' ? " " : "";
        else if (pretty_)
            out_ += "\n" + std::string(2 * first_.size(), ' ');
    }
    if (key)
        out_ += quote(key) + (pretty_ ? ": " : ":");
}

void JsonWriter::raw(const char* key, const std::string& text)
{
    prefix(key);
    out_ += text;
}

JsonWriter& JsonWriter::beginObject(const char* key)
{
    prefix(key);
    out_ += "{";
    first_.push_back(true);
    inline_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    bool empty = first_.back();
    first_.pop_back();
    inline_.pop_back();
    // The stacks are already popped, so the size is the parent's depth and the brace lines up with
    // the line that opened it; an empty object stays {}.
    if (pretty_ && !empty)
        out_ += "\n" + std::string(2 * first_.size(), ' ');
    out_ += "}";
    return *this;
}

JsonWriter& JsonWriter::beginArray(const char* key)
{
    prefix(key);
    out_ += "[";
    first_.push_back(true);
    inline_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::beginInlineArray(const char* key)
{
    beginArray(key);
    inline_.back() = true;
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    bool empty = first_.back();
    bool oneLine = inline_.back();
    first_.pop_back();
    inline_.pop_back();
    if (pretty_ && !empty && !oneLine)
        out_ += "\n" + std::string(2 * first_.size(), ' ');
    out_ += "]";
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, const std::string& text)
{
    raw(key, quote(text));
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, long long number)
{
    raw(key, std::to_string(number));
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, double number)
{
    raw(key, shortest(number, 17));
    return *this;
}

JsonWriter& JsonWriter::value(const char* key, float number)
{
    raw(key, shortest(number, 9));
    return *this;
}

JsonWriter& JsonWriter::null(const char* key)
{
    raw(key, "null");
    return *this;
}

} // namespace qvtxtool
