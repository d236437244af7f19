#pragma once
// A started toolkit over a skin folder in a temporary current directory, with a pane whose sheet
// a test writes as text.

#include "support/FixtureTree.h"

#include "zq/wdg/Lib.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/Widget.h"

#include <boost/filesystem.hpp>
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
        m_tree.makeFolder("skin/stylesheets");
        m_tree.makeFolder("skin/pictures");
        m_previous = boost::filesystem::current_path();
        boost::filesystem::current_path(m_tree.root());
        Lib::setSearchSkinDirectory(true);
        ASSERT_TRUE(Lib::init());
        m_sheet = std::make_unique<StyleSheet>(*Lib::getManagerContainer());
        m_pane.setStyleSheet(m_sheet.get());
        m_pane.setSize(FND::Point(200, 100));
    }
    void TearDown() override
    {
        m_pane.setRoot(nullptr, "");
        m_sheet.reset();
        Lib::deInit();
        Lib::setSearchSkinDirectory(false);
        boost::filesystem::current_path(m_previous);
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

    FND::TEST::FixtureTree m_tree;
    boost::filesystem::path m_previous;
    std::unique_ptr<StyleSheet> m_sheet;
    Pane m_pane;
};

} // namespace ZQ::WDG::TEST
