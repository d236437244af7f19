#pragma once
// For a window test whose display, XTest or window manager is missing here:
//   if (!m_x.isOpen()) ZQ_MISSING_TEST_NEED() << "needs an X display with XTest";
// skips the test, or fails it in a build that must run every test (ZQ_REQUIRE_ALL_TESTS), where
// a skip would pass unseen.

#include <gtest/gtest.h>

#if ZQ_REQUIRE_ALL_TESTS
#define ZQ_MISSING_TEST_NEED() GTEST_FAIL()
#else
#define ZQ_MISSING_TEST_NEED() GTEST_SKIP()
#endif
