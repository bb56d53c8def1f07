// A text window over a host window on the virtual desktop, for the sizing tests.
#pragma once

#include "LayoutFixtures.h"
#include "platform/win/Desktop.h"
#include "window/TextDlg.h"

#include <cstdlib>
#include <string>

namespace layouttest {

class HostedWindowTest : public FontTest {
protected:
    void TearDown() override { qvtx::win::Desktop::instance().reset(); }

    // A host window at `rect` whose video frame has the aspect ratio, and the window's own area: at
    // scale 1, in Liberation Serif, centred, everything else zero. Made again, it replaces both.
    void makeHostedWindow(RECT rect, double aspect)
    {
        std::free(dlg_.m_pTextArea);
        dlg_.m_hParentWnd =
            qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host, rect, WS_VISIBLE, 0, nullptr, nullptr);
        dlg_.m_dAspectRatio = aspect;
        dlg_.m_bHasTextArea = 1;
        dlg_.m_pTextArea = static_cast<TextArea*>(std::calloc(1, sizeof(TextArea)));
        area().fScale = 1.0;
        qvtx::win::wideCopy(area().szFontName, kNameCapacity, u"Liberation Serif");
        qvtx::win::wideCopy(area().szAlignment, kNameCapacity, u"center");
    }

    TextArea& area() { return *dlg_.m_pTextArea; }
    void setText(const std::u16string& text) { qvtx::win::wideCopy(area().szText, kTextCapacity, text.c_str()); }

    CTextDlg dlg_;
};

} // namespace layouttest
