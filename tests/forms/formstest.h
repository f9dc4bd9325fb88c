#pragma once

#include "datalayer/database.h"
#include "forms/messagedialog.h"
#include "tests/support/testdatabase.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <variant>

// A test database from orvix_tmpl bound as the module's "Data_Base", with a small table of
// items, and the message boxes answered by the test.
class FormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Answers the next message boxes in order, by standard button or by button caption; what
    // they said is kept in `messages`, the whole boxes in `boxes`.
    void answer(std::initializer_list<QMessageBox::StandardButton> answers);
    void answer(std::initializer_list<QString> buttonCaptions);
    std::string scalar(const std::string& sql);
    orvix::data::Connection& conn() { return *s_conn; }

    QStringList messages;
    std::vector<MessageDialog::Request> boxes;
    QStringList errors; // exceptions routed out of event handlers

    static const char* s_template; // set by a suite before SetUpTestSuite
    static orvix::test::TestDatabase* s_db;
    static std::unique_ptr<orvix::data::Connection> s_conn;
    static orvix::data::Database* s_database;

private:
    std::vector<std::variant<QMessageBox::StandardButton, QString>> m_answers;
    QTimer* m_watchdog = nullptr; // ends a modal loop a broken test left open
};

// Runs `action` once the next modal loop is running.
void whenModal(std::function<void()> action);
