#include <QApplication>
#include <gtest/gtest.h>

// A plain application object, as when the host program owns it: the module's windows must
// keep their errors inside their own boundary.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
