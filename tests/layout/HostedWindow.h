// A text window over a host window on the virtual desktop, for the sizing tests.
#pragma once

#include "LayoutFixtures.h"
#include "support/BoxSetup.h"
#include "platform/win/Desktop.h"
#include "window/TextDlg.h"

#include <string>

namespace layouttest {

class HostedWindowTest : public FontTest {
protected:
    void TearDown() override { qvtx::win::Desktop::instance().reset(); }

    // A host window at `rect` whose video frame has the aspect ratio, and the window's own area: at
    // scale 1, in Liberation Serif, centred, everything else zero. Made again, it replaces both.
    void makeHostedWindow(RECT rect, double aspect)
    {
        qvtx::test::AttachToHost(
            dlg_,
            qvtx::win::Desktop::instance().create(qvtx::win::WindowKind::Host, rect, WS_VISIBLE, 0, nullptr, nullptr),
            aspect);
        TextArea area{};
        area.fScale = 1.0;
        qvtx::win::wideCopy(area.szFontName, kNameCapacity, u"Liberation Serif");
        qvtx::win::wideCopy(area.szAlignment, kNameCapacity, u"center");
        dlg_.SetTextArea(area);
    }

    const TextArea& area() const { return *dlg_.Areas().m_pTextArea; }
    template <typename Change>
    void changeArea(Change&& change)
    {
        dlg_.ChangeAreas([&](AreaCopies& a) { change(*a.m_pTextArea); });
    }
    void setText(const std::u16string& text)
    {
        changeArea([&](TextArea& a) { qvtx::win::wideCopy(a.szText, kTextCapacity, text.c_str()); });
    }

    CTextDlg dlg_;
};

} // namespace layouttest
