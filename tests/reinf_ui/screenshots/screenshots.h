#pragma once

#include "forms/U_Preview.h"
#include "tests/forms/formstest.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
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
    // Shoots the print preview a button of `owner` is about to open, once it is up, and closes
    // it; `shot` says it was seen.
    void shootPreviewWhenUp(QObject* owner, const QString& name, bool& shot) {
        auto* vigia = new QTimer(owner);
        vigia->setInterval(5);
        QObject::connect(vigia, &QTimer::timeout, [this, vigia, name, &shot] {
            auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            vigia->stop();
            shot = true;
            preview->setWindowState(Qt::WindowNoState);
            preview->resize(900, 1000);
            shoot(*preview, name);
            preview->close();
        });
        vigia->start();
    }
    QTemporaryDir scratch;
    QString folder;
    QStringList saved;
};
