// A small JSON writer for the tool's output: objects and arrays written in order, compact or
// indented, numbers in their shortest round-tripping form.
#pragma once

#include <string>
#include <vector>

namespace qvtxtool {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty) : pretty_(pretty) {}

    JsonWriter& beginObject(const char* key = nullptr);
    JsonWriter& endObject();
    JsonWriter& beginArray(const char* key = nullptr);
    // An array written on one line, for short lists of numbers.
    JsonWriter& beginInlineArray(const char* key = nullptr);
    JsonWriter& endArray();
    JsonWriter& value(const char* key, const std::string& text);
    JsonWriter& value(const char* key, const char* text) { return value(key, std::string(text)); }
    JsonWriter& value(const char* key, long long number);
    JsonWriter& value(const char* key, int number) { return value(key, static_cast<long long>(number)); }
    JsonWriter& value(const char* key, unsigned number) { return value(key, static_cast<long long>(number)); }
    JsonWriter& value(const char* key, double number);
    JsonWriter& value(const char* key, float number);
    JsonWriter& null(const char* key);

    const std::string& str() const { return out_; }

private:
    void prefix(const char* key);
    void raw(const char* key, const std::string& text);

    bool pretty_;
    std::string out_;
    std::vector<bool> first_;
    std::vector<bool> inline_;
};

std::string quote(const std::string& text);

} // namespace qvtxtool
