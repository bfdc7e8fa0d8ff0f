#pragma once

#include "support/test_support.h"

#include <QCoreApplication>
#include <cstdio>

// The main of a test that needs no display: a core application, so it starts where no
// screen (nor the offscreen platform) is; the PostgreSQL variant skips without a server.
#define VELKOR_CORE_TEST_MAIN(TestObject)                                                                              \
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
