// Framework strings: CString over UTF-16 and an array of them.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CString {
public:
    CString() = default;
    CString(const WCHAR* text);
    CString(const WCHAR* text, int length);
    // Taken by value and moved in, so a temporary is not copied. Zeros inside the text survive,
    // while the constructor from a bare pointer stops at the first one.
    CString(std::u16string text) : text_(std::move(text)) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    operator const WCHAR*() const { return text_.c_str(); }
    WCHAR GetAt(int index) const { return text_[static_cast<std::size_t>(index)]; }
    WCHAR operator[](int index) const { return GetAt(index); }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(const WCHAR* sub, int start = 0) const;

    CString& operator=(const WCHAR* text);
    CString& operator+=(const CString& other);
    CString& operator+=(WCHAR c);
    friend CString operator+(const CString& a, const CString& b);
    // Compares unit by unit, so case matters.
    bool operator==(const CString& other) const { return text_ == other.text_; }

    const std::u16string& str() const { return text_; }

private:
    std::u16string text_;
};

class CStringArray {
public:
    int GetSize() const { return static_cast<int>(items_.size()); }
    void RemoveAll() { items_.clear(); }
    int Add(const CString& item);
    const CString& GetAt(int index) const { return items_[static_cast<std::size_t>(index)]; }
    const CString& operator[](int index) const { return GetAt(index); }

private:
    std::vector<CString> items_;
};
