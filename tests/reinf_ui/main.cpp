#include "forms/progressdialog.h"
#include "forms/progressiveopen.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // the user reads a send's summary and closes it; tests that look at it answer themselves
    ProgressDialog::setSummaryAnswerer([](const ProgressDialog::Summary&) { return false; });
    // Every page shows its first rows before its reading returns, as a plain open would; the
    // tests of a page reading in the background say so themselves.
    ProgressiveOpen::setMinimumWait(30000);
    return RUN_ALL_TESTS();
}
