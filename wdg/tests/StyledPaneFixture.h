#pragma once
// A started toolkit over a skin folder in a temporary current directory, with a pane whose sheet
// a test writes as text.

#include "SkinFolderToolkit.h"

#include "zq/wdg/Lib.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZQ::WDG::TEST {

struct Box : Widget {
    zq::symbol getClass() const override { return zq::symbol(std::string("Box")); }
};

class StyledPaneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_toolkit.started());
        m_sheet = std::make_unique<StyleSheet>(*Lib::getManagerContainer());
        m_pane.setStyleSheet(m_sheet.get());
        m_pane.setSize(FND::Point(200, 100));
    }
    void TearDown() override
    {
        m_pane.setRoot(nullptr, "");
        m_sheet.reset();
    }

    // Replaces the pane's rules; the widgets re-read them on the next alignment.
    void setSheet(const char* text)
    {
        m_sheet->createDirect(text);
        if (m_pane.getRoot())
            m_pane.getRoot()->setStyleSheetChanged();
    }
    std::shared_ptr<Box> addBox(Widget& parent, const char* id)
    {
        auto box = std::make_shared<Box>();
        parent.insertChildWidget(box, id);
        return box;
    }
    static zq::symbol sym(const char* text) { return zq::symbol(std::string(text)); }

    SkinFolderToolkit m_toolkit;
    FND::TEST::FixtureTree& m_tree = m_toolkit.tree();
    std::unique_ptr<StyleSheet> m_sheet;
    Pane m_pane;
};

} // namespace ZQ::WDG::TEST
