#pragma once
// A module for tests that attach an application; its init and deInit do nothing else.

#include "zq/apx/AppModule.h"

namespace ZQ::APX::TEST {

class TestModule : public AppModule {
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

} // namespace ZQ::APX::TEST
