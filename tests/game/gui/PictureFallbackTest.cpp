// The GUI's pictures over an atlas index filled by hand with neither the GUI's pictures nor the
// white picture (as room fixtures and tools fill it): the title menu, the conversation box and
// the image buttons are still made, their stand-ins are transparent and sized like the white
// region, and a picture that is there is used as it is.
#include <gtest/gtest.h>

#include "GuiPictureFixture.hpp"
#include "game/gui/Dialog.hpp"
#include "game/gui/MainMenu.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace {

using gui::PictureFallback;
using utils::ImageUtil;

class PictureFallbackTest : public guitest::GuiPictureTest {
protected:
    void SetUp() override {
        GuiPictureTest::SetUp();
        kept = ImageUtil::frames("assets/gui/btn.png");
        ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        ImageUtil::index.set("assets/gui/btn.png", kept);
        ImageUtil::whiteReg = std::make_shared<platform::engine::TextureRegion>(nullptr, platform::display::Rect{0, 0, 3, 2});
    }
    utils::SharedFrames kept;
};

TEST_F(PictureFallbackTest, MissingPicturesStandInTransparentAndPresentOnesAreUsed) {
    const auto stamp = PictureFallback::stamp("assets/gui/dialog/bg.png", 4, 5);
    const auto sprite = PictureFallback::sprite("assets/gui/dialog/next.gif", 6, 7);
    const auto image = PictureFallback::image("assets/gui/superbutton.png", 8, 9);
    for (const render::SizedGraphic* g : {static_cast<render::SizedGraphic*>(stamp.get()),
                                          static_cast<render::SizedGraphic*>(sprite.get()),
                                          static_cast<render::SizedGraphic*>(image.get())}) {
        EXPECT_EQ(g->alpha, 0);
        EXPECT_EQ(g->width, 3);
        EXPECT_EQ(g->height, 2);
    }
    EXPECT_EQ(stamp->x, 4);
    EXPECT_EQ(sprite->y, 7);
    EXPECT_EQ(image->x, 8);

    const auto present = PictureFallback::stamp("assets/gui/btn.png");
    EXPECT_EQ(present->alpha, 1);
    EXPECT_EQ(present->width, 12);

    // An image button keeps its size and hit area and draws nothing.
    bool clicked = false;
    const auto button = PictureFallback::button("assets/gui/nowhere", 40, 135, [&] { clicked = true; });
    EXPECT_EQ(button->idle->alpha, 0);
    EXPECT_EQ(button->hover->alpha, 0);
    EXPECT_EQ(button->width, 16);
    button->click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(PictureFallback::button("assets/gui/btn", 0, 0, nullptr)->idle->alpha, 1);

    render::ScalableGraphic bar;
    PictureFallback::initHorizontal(bar, "assets/gui/dialog/skip_l.png", "assets/gui/dialog/skip_c.png",
                                    "assets/gui/dialog/skip_r.png");
    bar.setInnerSize(20, 19);
    EXPECT_EQ(bar.width, 3 + 3 + 20);
    EXPECT_EQ(bar.right_mid->x, 23);
}

TEST_F(PictureFallbackTest, TheTitleMenuAndTheConversationBoxAreMadeWithoutTheirPictures) {
    for (const bool withWhite : {true, false}) {
        SCOPED_TRACE(withWhite);
        if (!withWhite) ImageUtil::whiteReg = nullptr;
        std::shared_ptr<gui::MainMenu> menu;
        std::shared_ptr<gui::Dialog> box;
        ASSERT_NO_THROW(menu = std::make_shared<gui::MainMenu>());
        ASSERT_NO_THROW(box = std::make_shared<gui::Dialog>());
        EXPECT_EQ(menu->gui.size(), 7u);
        EXPECT_EQ(box->close->alpha, 0);
        // No portrait picture: the box opens without one.
        box->show({"Hello"}, "nobody");
        EXPECT_TRUE(box->shown);
        EXPECT_EQ(box->icon, nullptr);
        box->hide(true);
        EXPECT_FALSE(box->shown);
    }
}

}  // namespace
