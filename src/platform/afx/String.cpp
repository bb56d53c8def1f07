/*
 * Puts int lengths and positions over std::u16string: null text counts as empty, ranges are
 * clamped and a failed search gives -1. Positions count UTF-16 units, so a cut can split a
 * surrogate pair.
 */
#include "platform/afx/String.h"

#include "platform/win/Utf.h"

#include <algorithm>

CString::CString(const WCHAR* text) : text_(text ? text : u"") {}

// Copies exactly `length` units, zeros included, so that many must be readable. A null text or a
// length of 0 or less gives an empty string.
CString::CString(const WCHAR* text, int length)
    : text_(text && length > 0 ? std::u16string(text, static_cast<std::size_t>(length)) : std::u16string())
{
}

CString CString::Left(int count) const
{
    return CString(text_.substr(0, static_cast<std::size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Needs `first` already clamped, or the upper bound could be negative. In a string of 5,
    // Mid(3, 9) yields the last 2 units.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CString::Find(const WCHAR* sub, int start) const
{
    // A start equal to the length is valid, though only an empty `sub` is found there.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    auto pos = text_.find(sub, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString& CString::operator=(const WCHAR* text)
{
    text_ = text ? text : u"";
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    text_ += other.text_;
    return *this;
}

CString& CString::operator+=(WCHAR c)
{
    text_ += c;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString out(a);
    out += b;
    return out;
}

int CStringArray::Add(const CString& item)
{
    items_.push_back(item);
    return GetSize() - 1;
}
