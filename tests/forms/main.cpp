#include "moduleapplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ModuleApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
