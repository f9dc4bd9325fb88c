/*
 * Runs a filter dialog over another screen's data set. Filtro reads the target's field names and
 * parameter values, then shows an editable grid of criteria rows kept in the in-memory Q_Criterio.
 * When the dialog is accepted, Reescreve turns each row into one SQL condition line with every
 * value bound as a numbered parameter. Aplica first opens the rewritten statement with a condition
 * that matches no rows. Only if that open succeeds is the target given the new statement and
 * reopened, so a bad criterion leaves it as it was.
 */
#include "forms/C_FiltroGlobal2.h"

#include "datalayer/abort.h"
#include "datalayer/query.h"
#include "forms/C_EntryGrid5.h"
#include "forms/messagedialog.h"
#include "forms/sqltext.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using orvix::data::DataSet;
using orvix::data::DataSetChange;
using orvix::data::Value;

namespace {
// Translation context passed with the toolbar captions, matching the one used in the
// QT_TRANSLATE_NOOP calls.
constexpr const char* Ctx = "TF_FiltroGlobal2";
// Indexes of the grid columns, in the order setUpCriteria gives them to DBCtrlGrid1. The delegate
// and the operator observer both compare against these indexes.
enum Column { Conector, Campo, Operador, Valor1, Valor2 };

struct OperatorSql {
    const char* name;
    const char* sql;
};
// Holds the same twelve names as Operadores. Three names share LIKE because Reescreve places the %
// wildcards in the bound value, not in the SQL.
constexpr OperatorSql OperatorTable[] = {
    {"CONTENDO", "LIKE"},   {"DENTRO", "IN"}, {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},   {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},  {"MENOR", "<"},   {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

// A name not in the table yields "=" rather than an error. An empty operador cell therefore
// behaves as IGUAL.
QString sqlOperator(const QString& name) {
    for (const auto& op : OperatorTable)
        if (name == op.name)
            return op.sql;
    return "=";
}

// Drop-down editors of the criteria grid; VALOR2 only for ENTRE, VALOR1 not for NULO.
class CriterioDelegate : public QStyledItemDelegate {
public:
    // Campos is read from the dialog each time an editor opens, so the column list follows the
    // latest Filtro call.
    CriterioDelegate(TF_FiltroGlobal2* dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The row's operator is read when editing starts. Changing it later does not alter an
        // editor that is already open.
        const QString op = index.siblingAtColumn(Operador).data(Qt::EditRole).toString();
        QStringList items;
        switch (index.column()) {
        case Conector:
            items = {"E", "OU"};
            break;
        case Campo:
            items = m_dialog->Campos;
            break;
        case Operador:
            items = TF_FiltroGlobal2::Operadores;
            break;
        case Valor1:
            return op == "NULO" ? nullptr
                                : QStyledItemDelegate::createEditor(parent, option, index);
        default:
            return op == "ENTRE" ? QStyledItemDelegate::createEditor(parent, option, index)
                                 : nullptr;
        }
        auto* combo = new QComboBox(parent);
        combo->addItems(items);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TF_FiltroGlobal2* m_dialog;
};

// Turns the typed text into a value of the column's kind. A date that does not parse shows the
// format message and throws Abort, which leaves Filtro before Aplica, so the target keeps its
// statement and OK stays false. A number that does not parse is passed on as text.
Value typedValue(const orvix::data::FieldDef& def, const QString& text) {
    if (def.isDateTime()) {
        auto date = orvix::DateTime::parseBrazilian(text.toStdString());
        if (!date) {
            MessageDialog::error(
                nullptr, QApplication::translate("TF_FiltroGlobal2",
                                                 "Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
            throw orvix::data::Abort();
        }
        return *date;
    }
    if (def.isNumeric()) {
        if (auto number = orvix::Decimal::tryParse(text.toStdString()))
            return *number;
    }
    return text.toStdString(); // a bad number fails in the test query
}

} // namespace

// Order of the operator drop-down offered by the delegate.
const QStringList TF_FiltroGlobal2::Operadores = {"CONTENDO",    "DENTRO", "DIFERENTE",   "ENTRE",
                                                  "FINALIZADO",  "IGUAL",  "INICIADO",    "MAIOR",
                                                  "MAIOR IGUAL", "MENOR",  "MENOR IGUAL", "NULO"};

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_FiltroGlobal2");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_FiltroGlobal2", "Filtro"));
    B_OK = addToolButton("B_OK", Ctx, QT_TRANSLATE_NOOP("TF_FiltroGlobal2", "&OK"), nullptr);
    B_Cancela =
        addToolButton("B_Cancela", Ctx, QT_TRANSLATE_NOOP("TF_FiltroGlobal2", "&Cancela"), nullptr);
    // A row still being edited is posted before accept. Without this, the last typed cell would be
    // missing from the rows Reescreve walks.
    connect(B_OK, &QToolButton::clicked, this, guardedSlot(this, [this] {
                if (Q_Criterio.isEditing())
                    Q_Criterio.post();
                accept();
            }));
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(clientArea());
    auto* header = new QLabel(tr("Critério de Seleção"), clientArea());
    layout->addWidget(header);
    auto* navigator = new QHBoxLayout;
    B_Insere = new QToolButton(clientArea());
    B_Insere->setObjectName("Navigator_Insert");
    B_Insere->setText("+");
    B_Remove = new QToolButton(clientArea());
    B_Remove->setObjectName("Navigator_Delete");
    B_Remove->setText("-");
    navigator->addWidget(B_Insere);
    navigator->addWidget(B_Remove);
    navigator->addStretch(1);
    layout->addLayout(navigator);
    DBCtrlGrid1 = new DataGridView(clientArea());
    DBCtrlGrid1->setItemDelegate(new CriterioDelegate(this));
    layout->addWidget(DBCtrlGrid1, 1);
    resize(560, 8 * 22 + 120);

    connect(B_Insere, &QToolButton::clicked, this,
            guardedSlot(this, [this] { Q_Criterio.append(); }));
    // Removes the current criteria row. The guard avoids calling remove on an empty set.
    connect(B_Remove, &QToolButton::clicked, this, guardedSlot(this, [this] {
                if (!Q_Criterio.isEmpty())
                    Q_Criterio.remove(); // no confirmation
            }));
    setUpCriteria();
}

// Q_Criterio uses cached updates with placeholder update statements, so the criteria live only in
// memory for the lifetime of the dialog object. Rows therefore persist from one Filtro call to the
// next.
void TF_FiltroGlobal2::setUpCriteria() {
    Q_Criterio.setSql(CriterioFiltroSql);
    Q_Criterio.setCachedUpdates(true);
    Upd_Criterio =
        orvix::data::UpdateSql("/* em memória */", "/* em memória */", "/* em memória */");
    Q_Criterio.setUpdateObject(&Upd_Criterio);
    // Defaults for a new row. CampoDefault is empty before the first Filtro call; Reescreve fills
    // an empty campo with CampoDefault again at rewrite time.
    Q_Criterio.onNewRecord = [this](DataSet& ds) {
        ds.field("conector").setAsString("E");
        ds.field("operador").setAsString("IGUAL");
        ds.field("campo").setAsString(CampoDefault.toStdString());
    };
    // When the operator changes, values that no longer apply are cleared so stale text is not
    // bound. A NULO row keeps no valor1, and any row other than ENTRE keeps no valor2.
    Q_Criterio.addObserver([this](const DataSetChange& change) {
        if (change.kind == DataSetChange::FieldChanged && change.field == Operador)
            operadorChanged();
    });
    DBCtrlGrid1->setDataSet(&Q_Criterio,
                            {{.fieldName = "conector", .caption = tr("E/OU"), .width = 50},
                             {.fieldName = "campo", .caption = tr("Campo"), .width = 150},
                             {.fieldName = "operador", .caption = tr("Operador"), .width = 110},
                             {.fieldName = "valor1", .caption = tr("Valor"), .width = 110},
                             {.fieldName = "valor2", .caption = QString(), .width = 110}});
    DBCtrlGrid1->setReadOnly(false);
}

void TF_FiltroGlobal2::operadorChanged() {
    const std::string op = Q_Criterio.field("operador").asString();
    if (op == "NULO")
        Q_Criterio.field("valor1").clear();
    if (op != "ENTRE")
        Q_Criterio.field("valor2").clear();
}

// OK is reset first, so it is true only when this call's Aplica succeeds. MTable is opened so its
// field definitions and parameter values can be read. CampoDefault is the first field, or empty
// when MTable has no fields. Escape or Cancela returns here without touching MTable.
void TF_FiltroGlobal2::Filtro(DataSet& MTable) {
    OK = false;
    MTable.open();
    Campos.clear();
    for (int i = 0; i < MTable.fieldCount(); ++i)
        Campos << QString::fromStdString(MTable.fieldDef(i).name);
    CampoDefault = Campos.value(0);
    // Snapshot of the current parameter values, taken before the statement changes. Aplica rebinds
    // them by position to the original parameter names.
    ParametersValues = MTable.parameterValues();
    if (!Q_Criterio.isActive())
        Q_Criterio.open();
    if (!Q_Criterio.isEmpty())
        Q_Criterio.first();
    if (exec() != QDialog::Accepted)
        return;
    OK = Aplica(MTable, Reescreve(MTable));
}

TF_FiltroGlobal2::Filtrado TF_FiltroGlobal2::Reescreve(DataSet& MTable) {
    Filtrado result;
    QStringList lines = SqlText::lines(QString::fromStdString(MTable.sql()));
    const qsizetype where = SqlText::lastLineWith(lines, SqlText::WhereMarker);
    const qsizetype order = SqlText::lastLineWith(lines, SqlText::OrderByMarker);
    if (order >= 0) {
        result.tail = lines.mid(order).join('\n');
        lines = lines.mid(0, order);
    }
    // A WHERE marker found after the ORDER BY marker lies beyond the truncated list and is
    // ignored.
    if (where >= 0 && where < lines.size())
        lines = lines.mid(0, where);

    int counter = 0;
    // Names run FILTRO_1, FILTRO_2 … across all rows in order. The lambda returns the placeholder
    // text to paste into the condition.
    auto parameter = [&](Value value) {
        const std::string name = "FILTRO_" + std::to_string(++counter);
        result.parametros.emplace_back(name, std::move(value));
        return ":" + QString::fromStdString(name);
    };
    bool first = true;
    for (Q_Criterio.first(); !Q_Criterio.eof(); Q_Criterio.next()) {
        QString campo = QString::fromStdString(Q_Criterio.field("campo").asString()).trimmed();
        if (campo.isEmpty())
            campo = CampoDefault;
        const QString op = QString::fromStdString(Q_Criterio.field("operador").asString());
        const QString v1 = QString::fromStdString(Q_Criterio.field("valor1").asString()).trimmed();
        const QString v2 = QString::fromStdString(Q_Criterio.field("valor2").asString()).trimmed();
        // A name that is not a field of MTable gets a default text definition, so its values stay
        // text and its SQL error surfaces in Aplica's test.
        const int index = MTable.fieldIndex(campo.toStdString());
        const orvix::data::FieldDef def =
            index >= 0 ? MTable.fieldDef(index) : orvix::data::FieldDef{campo.toStdString(), 25};
        const bool like = op == "INICIADO" || op == "FINALIZADO" || op == "CONTENDO";

        QString column = SqlText::quoted(campo);
        if (like && def.isNumeric())
            column = "CAST(" + column + " AS TEXT)"; // numbers matched by their digits
        QString value;
        if (op == "INICIADO" || op == "FINALIZADO" || op == "CONTENDO") {
            const QString pattern = op == "INICIADO"     ? v1 + "%"
                                    : op == "FINALIZADO" ? "%" + v1
                                                         : "%" + v1 + "%";
            if (def.isDateTime())
                typedValue(def, pattern); // refused: a pattern is no date
            value = parameter(pattern.toStdString());
        } else if (op == "ENTRE") {
            const QString low = parameter(typedValue(def, v1));
            value = low + " AND " + parameter(typedValue(def, v2));
        } else if (op == "DENTRO") {
            QStringList items;
            for (const QString& item : v1.split(','))
                items << parameter(typedValue(def, item.trimmed()));
            value = "(" + items.join(", ") + ")";
        } else if (op != "NULO") {
            value = parameter(typedValue(def, v1));
        }
        // The marker is written back so the next rewrite finds and replaces this filter. The WHERE
        // keyword is written only before the first condition.
        if (first) {
            lines << SqlText::WhereMarker << "WHERE ";
        }
        // The first row's connector is ignored. Later rows use OR only for "OU"; any other
        // connector value gives AND.
        const QString connector =
            first ? QString() : (Q_Criterio.field("conector").asString() == "OU" ? "OR" : "AND");
        lines << connector + "  " + column + " " + sqlOperator(op) +
                     (value.isEmpty() ? QString() : " " + value);
        first = false;
    }
    // True when at least one row produced a condition. Aplica uses it to choose between AND and
    // WHERE for its test.
    result.temCriterio = !first;
    result.sql = lines.join('\n');
    return result;
}

// The statement is tested first and applied only if the test opens. On failure, MTable's statement
// and parameters are left untouched.
bool TF_FiltroGlobal2::Aplica(DataSet& MTable, const Filtrado& filtrado) {
    // Values are matched to names by position. If the counts differ, the extra names or values are
    // left unbound.
    const std::vector<Value> saved = ParametersValues;
    auto bindAll = [&](auto& target, const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < names.size() && i < saved.size(); ++i)
            target.bind(names[i], saved[i]);
        for (const auto& [name, value] : filtrado.parametros)
            target.bind(name, value);
    };
    const auto originalNames = MTable.parameterNames();
    try {
        // The tail is left out so the always-false condition goes after the filter and before
        // ORDER BY. With no criterion there is no WHERE yet, hence "WHERE 1 = 0". The test thus
        // checks the statement and its bindings without fetching rows.
        orvix::data::Query QryTeste(
            MTable.connection(),
            (filtrado.sql + (filtrado.temCriterio ? "\nAND 1 = 0" : "\nWHERE 1 = 0"))
                .toStdString());
        for (std::size_t i = 0; i < originalNames.size() && i < saved.size(); ++i)
            QryTeste.bind(originalNames[i], saved[i]);
        for (const auto& [name, value] : filtrado.parametros)
            QryTeste.bind(name, value);
        // a bad criterion must not leave a transaction the screen holds aborted
        orvix::data::Transaction probe(MTable.connection());
        QryTeste.open();
        QryTeste.close();
    } catch (const std::exception&) {
        MessageDialog::error(this, tr("Erro no Critério de Seleção!"));
        return false;
    }
    // The ORDER BY tail is restored only for the real statement.
    QString newSql = filtrado.sql;
    if (!filtrado.tail.isEmpty())
        newSql += '\n' + filtrado.tail;
    MTable.setSql(newSql.toStdString());
    // Names were taken before setSql, so the saved values go back to the parameters the statement
    // had before rewriting.
    bindAll(MTable, originalNames);
    MTable.open();
    return true;
}

void TF_FiltroGlobal2::keyPressEvent(QKeyEvent* event) {
    // Escape is routed through B_Cancela, so the key and the button end the dialog the same way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        B_Cancela->click();
        event->accept();
        return;
    }
    OrvixForm::keyPressEvent(event);
}
