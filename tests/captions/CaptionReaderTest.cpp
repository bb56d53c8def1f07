// The caption-track reader as tables: SRT as files in the wild write it, WebVTT cases beside the
// W3C suite's, the text a cue draws, and malformed input of every kind.
#include "captions/CaptionTrack.h"
#include "platform/win/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qvtx::captions;

namespace {

std::string utf8(const std::u16string& text)
{
    return qvtx::win::utf16ToUtf8(text);
}

// Each cue as "START-END text", the text as drawn, its lines joined by '|'; a drawn style
// follows in brackets.
std::string dump(const CaptionTrack& track)
{
    std::string out;
    for (const Cue& cue : track.cues) {
        std::string text = utf8(cue.plainText);
        for (char& c : text)
            if (c == '\n')
                c = '|';
        out += (out.empty() ? "" : "; ") + std::to_string(cue.startMs) + "-" + std::to_string(cue.endMs) + " " + text;
        std::string style = std::string(cue.style.bold ? "b" : "") + (cue.style.italic ? "i" : "") +
                            (cue.style.underline ? "u" : "");
        if (cue.style.color) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "#%06x", *cue.style.color);
            style += hex;
        }
        if (!style.empty())
            out += " [" + style + "]";
    }
    return out;
}

struct Read {
    bool ok = false;
    CaptionTrack track;
    TrackProblem error;
};

Read read(const std::string& bytes)
{
    Read r;
    r.ok = readCaptionTrack(bytes, r.track, r.error);
    return r;
}

struct TrackCase {
    const char* name;
    std::string input;
    const char* cues;     // dump() of the track
    std::size_t warnings; // cues or blocks skipped
};

void PrintTo(const TrackCase& c, std::ostream* os)
{
    *os << c.name;
}

class SrtVariants : public testing::TestWithParam<TrackCase> {};

const TrackCase kSrt[] = {
    {"numbered", "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n",
     "1000-2500 Hello; 3000-4000 World", 0},
    {"unnumbered", "00:00:01,000 --> 00:00:02,000\nOne\n\n00:00:02,000 --> 00:00:03,000\nTwo", "1000-2000 One; 2000-3000 Two",
     0},
    {"dot before milliseconds", "1\n00:00:01.250 --> 00:00:02.750\nDot\n", "1250-2750 Dot", 0},
    {"crlf", "1\r\n00:00:01,000 --> 00:00:02,000\r\nTwo\r\nlines\r\n\r\n", "1000-2000 Two|lines", 0},
    {"lone cr", "1\r00:00:01,000 --> 00:00:02,000\rCR\r\r2\r00:00:02,000 --> 00:00:03,000\rtoo\r",
     "1000-2000 CR; 2000-3000 too", 0},
    {"byte-order mark", "\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\nBOM\n", "1000-2000 BOM", 0},
    {"blank lines of spaces and runs of them", "\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n \t \n\n\n2\n00:00:02,000 --> "
     "00:00:03,000\nB\n\n\n",
     "1000-2000 A; 2000-3000 B", 0},
    {"long hours and coordinates after the end", "1\n100:00:01,000 --> 100:00:02,000  X1:10 X2:20 Y1:5 Y2:9\nFar\n",
     "360001000-360002000 Far", 0},
    {"whole cue bold, italic, underlined", "1\n00:00:01,000 --> 00:00:02,000\n<b><i><u>All</u></i></b>\n",
     "1000-2000 All [biu]", 0},
    {"tags in any case, one per line", "1\n00:00:01,000 --> 00:00:02,000\n<I>one</I>\n<i>two</i>\n",
     "1000-2000 one|two [i]", 0},
    {"part bold is dropped with its tags", "1\n00:00:01,000 --> 00:00:02,000\n<b>Half</b> bold\n",
     "1000-2000 Half bold", 0},
    {"font colour over the whole cue", "1\n00:00:01,000 --> 00:00:02,000\n<font color=\"#FF8000\">Amber</font>\n",
     "1000-2000 Amber [#ff8000]", 0},
    {"font colour by name and in two fonts", "1\n00:00:01,000 --> 00:00:02,000\n<font color=yellow>A</font> "
     "<font color='#ff0'>B</font>\n",
     "1000-2000 A B [#ffff00]", 0},
    {"other angle brackets and ampersands are text", "1\n00:00:01,000 --> 00:00:02,000\n<Music> & a < b &amp;\n",
     "1000-2000 <Music> & a < b &amp;", 0},
    {"right-to-left and emoji", "1\n00:00:01,000 --> 00:00:02,000\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x91\x8B\n",
     "1000-2000 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x91\x8B", 0},
    {"a broken block among good ones", "1\n00:00:01,000 --> 00:00:02,000\nGood\n\n2\n00:00:02 --> 00:00:03,000\nBad\n\n"
     "3\n00:00:03,000 --> 00:00:04,000\nGood too\n",
     "1000-2000 Good; 3000-4000 Good too", 1},
    {"text of a blank line later", "1\n00:00:01,000 --> 00:00:02,000\nFirst\n\nstray line\n", "1000-2000 First", 1},
    {"minutes of 60 are refused", "1\n00:60:00,000 --> 01:00:01,000\nNo\n\n2\n00:00:01,000 --> 00:00:02,000\nYes\n",
     "1000-2000 Yes", 1},
};

TEST_P(SrtVariants, ReadAsExpected)
{
    const TrackCase& c = GetParam();
    const Read r = read(c.input);
    ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
    EXPECT_EQ(r.track.format, TrackFormat::Srt);
    EXPECT_EQ(dump(r.track), c.cues);
    EXPECT_EQ(r.track.warnings.size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, SrtVariants, testing::ValuesIn(kSrt));

class WebVttVariants : public testing::TestWithParam<TrackCase> {};

// Cases the W3C suite names but whose files are not part of the cases carried in webvtt/, written
// from the parsing algorithm; and the cue text rules.
const TrackCase kWebVtt[] = {
    {"signature with a header after a space", "WEBVTT header text\n\n00:01.000 --> 00:02.000\nA", "1000-2000 A", 0},
    {"signature with a tab", "WEBVTT\tx\n\n00:01.000 --> 00:02.000\nA", "1000-2000 A", 0},
    {"byte-order mark", "\xEF\xBB\xBFWEBVTT\n\n00:01.000 --> 00:02.000\nA", "1000-2000 A", 0},
    {"header garbage", "WEBVTT\nfoo\nbar-baz\n\n00:00.000 --> 00:01.000\ntext", "0-1000 text", 0},
    {"timings right after the signature", "WEBVTT\n00:00.000 --> 00:01.000\ntext", "0-1000 text", 0},
    {"sixty hours", "WEBVTT\n\n60:00:00.000 --> 60:00:01.000\nfar", "216000000-216001000 far", 0},
    {"a timing line cut at the end of the file", "WEBVTT\n\n00:00:00.000 -->", "", 1},
    {"a note and a style block are not warned about", "WEBVTT\n\nNOTE a comment\nover two lines\n\nSTYLE\n::cue "
     "{}\n\n00:01.000 --> 00:02.000\nA",
     "1000-2000 A", 0},
    {"an unknown block is warned about", "WEBVTT\n\nstray\nblock\n\n00:01.000 --> 00:02.000\nA", "1000-2000 A", 1},
    {"bold, italic and underline over the whole cue", "WEBVTT\n\n00:01.000 --> 00:02.000\n<b><i><u>All</u></i></b>",
     "1000-2000 All [biu]", 0},
    {"voice, class and language spans are dropped", "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Mara>Ahoy</v> <c.loud>"
     "there</c> <lang sv>hej</lang>",
     "1000-2000 Ahoy there hej", 0},
    {"ruby keeps its base text only", "WEBVTT\n\n00:01.000 --> 00:02.000\n<ruby>\xE6\xBC\xA2<rt>kan</rt></ruby>",
     "1000-2000 \xE6\xBC\xA2", 0},
    {"timestamps inside a cue are dropped", "WEBVTT\n\n00:01.000 --> 00:03.000\nOne <00:00:02.000>two",
     "1000-3000 One two", 0},
    {"character references", "WEBVTT\n\n00:01.000 --> 00:02.000\n&amp;&lt;&gt;&lrm;&rlm;&nbsp;&#65;&#x1F600;&bogus;&",
     "1000-2000 &<>\xE2\x80\x8E\xE2\x80\x8F\xC2\xA0" "A\xF0\x9F\x98\x80&bogus;&", 0},
    {"a reference to a surrogate or beyond Unicode", "WEBVTT\n\n00:01.000 --> 00:02.000\n&#xD800;&#1114112;",
     "1000-2000 \xEF\xBF\xBD\xEF\xBF\xBD", 0},
    {"a tag left open at the end of the text", "WEBVTT\n\n00:01.000 --> 00:02.000\n<i>open <b", "1000-2000 open  [i]", 0},
    {"tags in capitals are unknown and dropped", "WEBVTT\n\n00:01.000 --> 00:02.000\n<B>not bold</B>",
     "1000-2000 not bold", 0},
};

TEST_P(WebVttVariants, ReadAsExpected)
{
    const TrackCase& c = GetParam();
    const Read r = read(c.input);
    ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
    EXPECT_EQ(r.track.format, TrackFormat::WebVtt);
    EXPECT_EQ(dump(r.track), c.cues);
    EXPECT_EQ(r.track.warnings.size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, WebVttVariants, testing::ValuesIn(kWebVtt));

struct RefusedCase {
    const char* name;
    std::string input;
    int line; // the line the error names
    const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotATrack : public testing::TestWithParam<RefusedCase> {};

const RefusedCase kRefused[] = {
    {"empty", "", 1, "empty"},
    {"only blank lines", "\n \n\t\n", 1, "empty"},
    {"a JSON template", "{\n  \"name\": \"title\"\n}\n", 1, "not a caption track"},
    {"a broken first cue and nothing else", "\n\n1\n00:00:01 --> 00:00:02\nNo milliseconds\n", 4, "00:00:01 -->"},
    {"WEBVTT followed by another letter", "WEBVTTX\n\n00:01.000 --> 00:02.000\nA", 1, "WEBVTT"},
    {"WEBVTT followed by NUL", std::string("WEBVTT\0\n", 8), 1, "WEBVTT"},
    {"webvtt in lower case", "webvtt\n\n00:01.000 --> 00:02.000\nA", 1, "not a caption track"},
    {"a line above the line limit", "1\n00:00:01,000 --> 00:00:02,000\n" + std::string(kMaxLineBytes + 1, 'a') + "\n", 3,
     "longer than 1 MiB"},
};

TEST_P(NotATrack, RefusedNamingTheLine)
{
    const RefusedCase& c = GetParam();
    const Read r = read(c.input);
    ASSERT_FALSE(r.ok) << dump(r.track);
    EXPECT_EQ(r.error.line, c.line) << r.error.message;
    EXPECT_NE(r.error.message.find(c.says), std::string::npos) << r.error.message;
}

INSTANTIATE_TEST_SUITE_P(Table, NotATrack, testing::ValuesIn(kRefused));

TEST(CaptionTrackLimits, ATrackAboveTheSizeLimitIsRefusedBeforeItIsRead)
{
    const std::string big(kMaxTrackBytes + 1, '\n');
    const Read r = read(big);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.line, 1);
    EXPECT_NE(r.error.message.find("above the limit of 16 MiB"), std::string::npos) << r.error.message;
}

// Whatever byte stands in a track, reading it ends and leaves well-formed cues: the byte in the
// signature, in a timing line and in a cue's text, of both formats.
TEST(CaptionTrackBytes, EveryByteValueInEveryPlace)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool whitespace = b == '\t' || b == '\f' || b == ' ';
        const bool lineEnd = b == '\n' || b == '\r';
        SCOPED_TRACE("byte " + std::to_string(b));

        // In the cue text: one cue, always, from 1 s to 2 s.
        for (const std::string& track : {"WEBVTT\n\n00:01.000 --> 00:02.000\nA" + byte + "B\n",
                                         "1\n00:00:01,000 --> 00:00:02,000\nA" + byte + "B\n"}) {
            const Read r = read(track);
            ASSERT_TRUE(r.ok) << r.error.message;
            ASSERT_EQ(r.track.cues.size(), 1u);
            EXPECT_EQ(r.track.cues[0].startMs, 1000);
            EXPECT_EQ(r.track.cues[0].endMs, 2000);
            const std::u16string& text = r.track.cues[0].plainText;
            for (std::size_t i = 0; i < text.size(); ++i) {
                EXPECT_NE(text[i], 0);
                if (qvtx::win::isHighSurrogate(text[i])) {
                    EXPECT_TRUE(i + 1 < text.size() && qvtx::win::isLowSurrogate(text[i + 1]));
                }
            }
        }

        // Before the arrow: whitespace other than a line end keeps the cue; anything else skips it
        // with a warning that names line 3.
        const Read vtt = read("WEBVTT\n\n00:01.000" + byte + "--> 00:02.000\nA\n");
        ASSERT_TRUE(vtt.ok);
        EXPECT_EQ(vtt.track.cues.size(), whitespace ? 1u : 0u);
        if (vtt.track.cues.empty()) {
            ASSERT_EQ(vtt.track.warnings.size(), 1u);
            EXPECT_EQ(vtt.track.warnings[0].line, lineEnd ? 4 : 3) << vtt.track.warnings[0].message;
        }

        // In the signature, right after WEBVTT: a space, a tab or a line end keeps it a WebVTT file.
        const Read signature = read("WEBVTT" + byte + "\n\n00:01.000 --> 00:02.000\nA\n");
        EXPECT_EQ(signature.ok, b == ' ' || b == '\t' || lineEnd);
    }
}

// A timing line cut anywhere skips its cue with a warning, and the cue after it stays.
TEST(CaptionTrackBytes, TruncatedTimings)
{
    const std::string vtt = "00:00:01.000 --> 00:00:02.000";
    const std::string srt = "00:00:01,000 --> 00:00:02,000";
    for (std::size_t cut = 1; cut < vtt.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const Read v = read("WEBVTT\n\n" + vtt.substr(0, cut) + "\nA\n\n00:00:03.000 --> 00:00:04.000\nB\n");
        ASSERT_TRUE(v.ok);
        EXPECT_EQ(dump(v.track), "3000-4000 B");
        EXPECT_EQ(v.track.warnings.size(), 1u);
        const Read s = read("1\n" + srt.substr(0, cut) + "\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n");
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(dump(s.track), "3000-4000 B");
        EXPECT_EQ(s.track.warnings.size(), 1u);
    }
}

} // namespace
