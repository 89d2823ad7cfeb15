// The preloader has nothing to load: it completes inside create, the host's listener first.
#include <gtest/gtest.h>

#include "platform/app/AppHost.hpp"
#include "platform/app/AppPreloader.hpp"

using platform::app::AppHost;
using platform::app::AppPreloader;

TEST(AppPreloader, CompletesInsideCreateWithTheHostsListenerFirst) {
    AppHost host;   // not opened: no window is needed for the preloader
    auto preloader = std::make_shared<AppPreloader>();
    std::vector<std::string> order;
    host.setPreloader(preloader);
    preloader->onComplete.add([&] { order.push_back(host.preloaderComplete() ? "init after host" : "init first"); });
    EXPECT_FALSE(preloader->complete());
    preloader->create(platform::app::AppConfig{});
    EXPECT_TRUE(preloader->complete());
    EXPECT_TRUE(host.preloaderComplete());
    EXPECT_EQ(order, std::vector<std::string>{"init after host"});
    preloader->create(platform::app::AppConfig{});
    EXPECT_EQ(order.size(), 1u) << "completes once";
}

TEST(AppPreloader, ALastListenerMayLetThePreloaderGo) {
    AppHost host;
    auto preloader = std::make_shared<AppPreloader>();
    host.setPreloader(preloader);
    std::weak_ptr<AppPreloader> watch = preloader;
    bool ran = false;
    preloader->onComplete.add([&] {
        preloader = nullptr;   // the start-up clears its reference as it completes
        ran = true;
    });
    const auto running = watch.lock();
    running->create(platform::app::AppConfig{});
    EXPECT_TRUE(ran);
    EXPECT_TRUE(host.preloaderComplete());
    EXPECT_FALSE(watch.expired()) << "kept by `running` until create returns";
}
