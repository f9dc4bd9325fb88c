/*
 * RegistroModificado reports whether a dataset's current record holds unsaved changes by checking
 * every field. Binary fields are judged by their modified flag, edited records by the text of the
 * new and old values, and inserted records by any non-null value.
 */
#include "U_OrvixForms.h"

#include "dataset.h"

using orvix::data::DataSet;
using orvix::data::DataSetState;

namespace {

std::string textOf(const orvix::data::Value& value) {
    std::string text = orvix::data::toText(value);
    // Decimal text is compared without trailing fractional zeros: "2.00" becomes "2." and then
    // "2", so 2.00 and 2, or 1.50 and 1.5, count as unchanged.
    if (std::holds_alternative<orvix::Decimal>(value) && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

bool fieldChanged(DataSet& ds, int index) {
    auto field = ds.field(index);
    if (field.def().isBinary())
        return field.modified();
    switch (ds.state()) {
    case DataSetState::Edit:
        return textOf(field.value()) != textOf(field.oldValue());
    case DataSetState::Insert:
        return !field.isNull();
    default:
        return false;
    }
}

} // namespace

bool RegistroModificado(const DataSet* query) {
    // A null, closed or unpositioned dataset counts as unmodified.
    if (!query || !query->isActive() || query->recNo() < 0)
        return false;
    auto& ds = const_cast<DataSet&>(*query); // fields are read only
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (fieldChanged(ds, i))
            return true;
    return false;
}
