// The text a cue draws: its markup (WebVTT's cue text tags and character references, SRT's
// HTML-like tags) dropped, with the styles that cover all of it.
#pragma once

#include "captions/CaptionTrack.h"

#include <string>
#include <string_view>

namespace qvtx::captions {

enum class CueMarkup { WebVtt, Srt };

struct CueText {
    std::u16string text;
    CueStyle style;
};

// WebVTT: every "<...>" is a tag; <b>, <i>, <u>, <c>, <v>, <lang>, <ruby> and <rt> are known, the
// text of <rt> (a ruby annotation) is left out, timestamps and unknown tags are dropped; &amp;,
// &lt;, &gt;, &lrm;, &rlm;, &nbsp; and numeric references are decoded, any other '&' is kept.
// SRT: <b>, <i>, <u> and <font ...> (in any letter case) are tags, a <font color> colour is kept;
// any other '<' is text, and '&' is always text.
CueText parseCueText(std::u16string_view raw, CueMarkup markup);

} // namespace qvtx::captions
