#pragma once

#include "tests/forms/formstest.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// Screenshots of every form over a fresh copy of the demo database: set ORVIX_SCREENSHOTS to a
// folder to keep them (scripts/screenshots.sh DIR does).
// Each group of screens adds its own TEST_F(ScreenshotsTest, ...) in a tst_forms_*.cpp file.
class ScreenshotsTest : public FormsTest {
protected:
    // Each test draws over a demo copy of its own: one test's sends never change what the next
    // one shows.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        s_template = "orvix_tmpl_demo";
        FormsTest::SetUpTestSuite();
        s_template = "orvix_tmpl";
        FormsTest::SetUp();
        const QByteArray wanted = qgetenv("ORVIX_SCREENSHOTS");
        folder = wanted.isEmpty() ? scratch.path() : QString::fromLocal8Bit(wanted);
        QDir().mkpath(folder);
    }
    void TearDown() override {
        FormsTest::TearDown();
        FormsTest::TearDownTestSuite();
    }
    void shoot(QWidget& widget, const QString& name) {
        // the workspace as on the accountants' smallest screens
        if (widget.isWindow() && widget.inherits("TF_ApuracaoReinfDetalhes"))
            widget.resize(1366, 768);
        widget.show();
        QApplication::processEvents();
        QApplication::processEvents(); // nested layouts settle after a language switch
        const QPixmap picture = widget.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
        saved << name;
    }
    QTemporaryDir scratch;
    QString folder;
    QStringList saved;
};
