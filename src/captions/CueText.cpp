#include "captions/CueText.h"

#include "captions/TrackText.h"

#include <optional>
#include <vector>

namespace qvtx::captions {

namespace {

using Text = std::u16string_view;

enum class Tag { Bold, Italic, Underline, Font, Ruby, RubyText, Other };

struct Open {
    Tag tag;
    std::u16string name; // as the closing tag names it
    std::optional<std::uint32_t> color;
};

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string lowered(Text text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = lower(c);
    return out;
}

// Appends a code point as UTF-16; one that is not a Unicode scalar value becomes U+FFFD.
void appendCodePoint(std::u16string& out, std::uint32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// A character reference at text[i] ('&'): its length and the text it stands for, or 0.
std::size_t characterReference(Text text, std::size_t i, std::u16string& out)
{
    const std::size_t semicolon = text.find(u';', i + 1);
    if (semicolon == Text::npos || semicolon - i > 12)
        return 0;
    const Text name = text.substr(i + 1, semicolon - i - 1);
    static const struct {
        Text name;
        char16_t value;
    } named[] = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"lrm", u'\u200E'}, {u"rlm", u'\u200F'},
                 {u"nbsp", u'\u00A0'}};
    for (const auto& entry : named) {
        if (name == entry.name) {
            out += entry.value;
            return semicolon - i + 1;
        }
    }
    if (name.size() < 2 || name[0] != u'#')
        return 0;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const Text digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    std::uint32_t cp = 0;
    for (char16_t c : digits) {
        int d = -1;
        if (isAsciiDigit(c))
            d = c - u'0';
        else if (hex && lower(c) >= u'a' && lower(c) <= u'f')
            d = lower(c) - u'a' + 10;
        if (d < 0)
            return 0;
        cp = cp > 0x10FFFF ? cp : cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    appendCodePoint(out, cp);
    return semicolon - i + 1;
}

int hexDigit(char16_t c)
{
    if (isAsciiDigit(c))
        return c - u'0';
    c = lower(c);
    return c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

// A colour as SRT files write it: #RRGGBB, #RGB or one of the sixteen basic names.
std::optional<std::uint32_t> parseColor(Text value)
{
    if (!value.empty() && value[0] == u'#')
        value.remove_prefix(1);
    if (value.size() == 6 || value.size() == 3) {
        std::uint32_t rgb = 0;
        bool hex = true;
        for (char16_t c : value) {
            const int d = hexDigit(c);
            hex = hex && d >= 0;
            rgb = value.size() == 6 ? rgb * 16 + static_cast<std::uint32_t>(d) : rgb * 256 + static_cast<std::uint32_t>(d) * 17;
        }
        if (hex)
            return rgb;
    }
    static const struct {
        Text name;
        std::uint32_t rgb;
    } named[] = {{u"white", 0xFFFFFF}, {u"silver", 0xC0C0C0}, {u"gray", 0x808080},  {u"grey", 0x808080},
                 {u"black", 0x000000}, {u"red", 0xFF0000},    {u"maroon", 0x800000}, {u"yellow", 0xFFFF00},
                 {u"olive", 0x808000}, {u"lime", 0x00FF00},   {u"green", 0x008000},  {u"aqua", 0x00FFFF},
                 {u"cyan", 0x00FFFF},  {u"teal", 0x008080},   {u"blue", 0x0000FF},   {u"navy", 0x000080},
                 {u"fuchsia", 0xFF00FF}, {u"magenta", 0xFF00FF}, {u"purple", 0x800080}};
    const std::u16string name = lowered(value);
    for (const auto& entry : named)
        if (name == entry.name)
            return entry.rgb;
    return std::nullopt;
}

// The color="..." attribute of an SRT <font> tag.
std::optional<std::uint32_t> fontColor(Text attributes)
{
    const std::u16string lower = lowered(attributes);
    const std::size_t at = lower.find(u"color");
    if (at == std::u16string::npos)
        return std::nullopt;
    std::size_t i = at + 5;
    while (i < lower.size() && isAsciiWhitespace(lower[i]))
        ++i;
    if (i >= lower.size() || lower[i] != u'=')
        return std::nullopt;
    ++i;
    while (i < lower.size() && isAsciiWhitespace(lower[i]))
        ++i;
    char16_t quote = 0;
    if (i < lower.size() && (lower[i] == u'"' || lower[i] == u'\''))
        quote = lower[i++];
    const std::size_t start = i;
    while (i < lower.size() && (quote ? lower[i] != quote : !isAsciiWhitespace(lower[i]) && lower[i] != u'>'))
        ++i;
    return parseColor(attributes.substr(start, i - start));
}

// Collects the text with, for every visible character, the styles open around it.
class Builder {
public:
    void text(char16_t c)
    {
        bool inAnnotation = false;
        for (const Open& o : open_)
            inAnnotation = inAnnotation || o.tag == Tag::RubyText;
        if (inAnnotation)
            return;
        out_.text += c;
        if (isAsciiWhitespace(c) || c == u'\u00A0' || c == u'\u200E' || c == u'\u200F')
            return;
        bool bold = false, italic = false, underline = false;
        std::optional<std::uint32_t> color;
        for (const Open& o : open_) {
            bold = bold || o.tag == Tag::Bold;
            italic = italic || o.tag == Tag::Italic;
            underline = underline || o.tag == Tag::Underline;
            if (o.tag == Tag::Font && o.color)
                color = o.color;
        }
        if (!seenVisible_) {
            out_.style = {bold, italic, underline, color};
            seenVisible_ = true;
            return;
        }
        out_.style.bold = out_.style.bold && bold;
        out_.style.italic = out_.style.italic && italic;
        out_.style.underline = out_.style.underline && underline;
        if (out_.style.color != color)
            out_.style.color.reset();
    }
    void text(Text piece)
    {
        for (char16_t c : piece)
            text(c);
    }

    void start(Open tag) { open_.push_back(std::move(tag)); }
    bool innermostIs(Tag tag) const { return !open_.empty() && open_.back().tag == tag; }

    // Closes the innermost open tag of that name and every tag opened inside it; a name that is
    // not open changes nothing.
    void end(Text name)
    {
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (open_[k].name == name) {
                open_.resize(k);
                return;
            }
        }
    }

    CueText finish() { return std::move(out_); }

private:
    CueText out_;
    std::vector<Open> open_;
    bool seenVisible_ = false;
};

Tag webVttTag(Text name)
{
    if (name == u"b")
        return Tag::Bold;
    if (name == u"i")
        return Tag::Italic;
    if (name == u"u")
        return Tag::Underline;
    if (name == u"ruby")
        return Tag::Ruby;
    if (name == u"rt")
        return Tag::RubyText;
    return Tag::Other;
}

bool isWebVttTagName(Text name)
{
    return name == u"c" || name == u"v" || name == u"lang" || webVttTag(name) != Tag::Other;
}

CueText parseWebVtt(Text raw)
{
    Builder out;
    std::size_t i = 0;
    while (i < raw.size()) {
        const char16_t c = raw[i];
        if (c == u'&') {
            std::u16string decoded;
            if (const std::size_t used = characterReference(raw, i, decoded)) {
                out.text(decoded);
                i += used;
            } else {
                out.text(c);
                ++i;
            }
            continue;
        }
        if (c != u'<') {
            out.text(c);
            ++i;
            continue;
        }
        std::size_t close = raw.find(u'>', i + 1);
        if (close == Text::npos)
            close = raw.size();
        const Text tag = raw.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag.empty() || isAsciiDigit(tag[0]))
            continue;
        if (tag[0] == u'/') {
            out.end(tag.substr(1));
            continue;
        }
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && tag[nameEnd] != u'.' && !isAsciiWhitespace(tag[nameEnd]))
            ++nameEnd;
        const Text name = tag.substr(0, nameEnd);
        if (!isWebVttTagName(name))
            continue;
        const Tag kind = webVttTag(name);
        // A ruby annotation stands only directly inside its ruby.
        if (kind == Tag::RubyText && !out.innermostIs(Tag::Ruby))
            continue;
        out.start({kind, std::u16string(name), std::nullopt});
    }
    return out.finish();
}

// An SRT tag at raw[i] ('<'): b, i, u or font, opening or closing, in any letter case; false for
// any other '<', which is text.
bool srtTag(Text raw, std::size_t i, Builder& out, std::size_t& next)
{
    const std::size_t close = raw.find(u'>', i + 1);
    if (close == Text::npos)
        return false;
    Text tag = raw.substr(i + 1, close - i - 1);
    const bool closing = !tag.empty() && tag[0] == u'/';
    if (closing)
        tag.remove_prefix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isAsciiWhitespace(tag[nameEnd]))
        ++nameEnd;
    const std::u16string name = lowered(tag.substr(0, nameEnd));
    Tag kind;
    if (name == u"b")
        kind = Tag::Bold;
    else if (name == u"i")
        kind = Tag::Italic;
    else if (name == u"u")
        kind = Tag::Underline;
    else if (name == u"font")
        kind = Tag::Font;
    else
        return false;
    if (closing ? nameEnd != tag.size() : kind != Tag::Font && nameEnd != tag.size())
        return false;
    if (closing)
        out.end(name);
    else
        out.start({kind, name, kind == Tag::Font ? fontColor(tag.substr(nameEnd)) : std::nullopt});
    next = close + 1;
    return true;
}

CueText parseSrt(Text raw)
{
    Builder out;
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t next = 0;
        if (raw[i] == u'<' && srtTag(raw, i, out, next)) {
            i = next;
            continue;
        }
        out.text(raw[i]);
        ++i;
    }
    return out.finish();
}

} // namespace

CueText parseCueText(std::u16string_view raw, CueMarkup markup)
{
    return markup == CueMarkup::WebVtt ? parseWebVtt(raw) : parseSrt(raw);
}

} // namespace qvtx::captions
