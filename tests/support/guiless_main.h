#pragma once

#include "support/test_support.h"

#include <QCoreApplication>
#include <cstdio>

// The main of a widget-free test: a core application, so it starts without any display.
#define VELKOR_GUILESS_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                                  \
        if (velkor::test::postgresMissing()) {                                                                         \
            std::puts("SKIP: VELKOR_TEST_PG names no PostgreSQL server; this variant is skipped");                     \
            return 77;                                                                                                 \
        }                                                                                                              \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
