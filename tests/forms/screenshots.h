#pragma once

#include "formstest.h"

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
    static void SetUpTestSuite() {
        s_template = "orvix_tmpl_demo";
        FormsTest::SetUpTestSuite();
        s_template = "orvix_tmpl";
    }
    void SetUp() override {
        FormsTest::SetUp();
        const QByteArray wanted = qgetenv("ORVIX_SCREENSHOTS");
        folder = wanted.isEmpty() ? scratch.path() : QString::fromLocal8Bit(wanted);
        QDir().mkpath(folder);
    }
    void shoot(QWidget& widget, const QString& name) {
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
