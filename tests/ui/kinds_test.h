#pragma once
// Shared setup of the tests of the later kinds: the "Kinds" fixture package
// and builders that put an item on the stage.
#include <string>

#include "ui_test.h"

namespace uitest {

class KindsTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        pkg_ = AddFixture("Kinds");
        ASSERT_NE(pkg_, nullptr);
    }
    void TearDown() override {
        ui::ObjectFactory::ClearRegistrations();
        ui::ObjectFactory::SetLoaderClass(nullptr);
        ui::LoaderConfig::errorSign.clear();
        counters_.clear();
        UiTest::TearDown();
    }
    std::string Url(const std::string& item) const { return pkg_->GetItemURL(item); }
    // Builds an item and puts it on the root at (x, y).
    template <class T = ui::Component>
    T* Show(const std::string& item, float x = 0, float y = 0) {
        ui::Object* o = ui::Packages::CreateObject("Kinds", item);
        T* t = dynamic_cast<T*>(o);
        if (!t) {
            ADD_FAILURE() << item << " did not build as the expected class";
            return nullptr;
        }
        t->SetXY(x, y);
        root()->AddChild(t);
        return t;
    }
    // Counts the events of a type on a dispatcher.
    static int* Count(ui::EventDispatcher* d, const char* type) {
        auto n = std::make_shared<int>(0);
        d->AddListener(type, [n](ui::EventContext&) { ++*n; });
        counters_.push_back(n);
        return n.get();
    }

    ui::Package* pkg_ = nullptr;
    static inline std::vector<std::shared_ptr<int>> counters_;
};

}  // namespace uitest
