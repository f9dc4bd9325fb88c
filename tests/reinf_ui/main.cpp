#include "forms/progressdialog.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // the user reads a send's summary and closes it; tests that look at it answer themselves
    ProgressDialog::setSummaryAnswerer([](const ProgressDialog::Summary&) { return false; });
    return RUN_ALL_TESTS();
}
