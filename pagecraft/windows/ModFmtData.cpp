#include "pagecraft/windows/ModFmtData.h"

#include "pagecraft/clsText.h"

#include <QLineEdit>
#include <QLocale>
#include <QVariant>
#include <cmath>
#include <optional>

namespace pagecraft {
namespace {

constexpr char TagProperty[] = "tag";

// The text as a finite number in the user's locale (or plain C notation); nothing otherwise.
std::optional<double> numberIn(const QString& text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number shown as a fresh numeric text item shows it: no separators, zero shown.
QString numericText(const QString& text, qint16 decimals)
{
    clsText item;
    item.fieldtype = tyNumeric;
    item.showzero = true;
    item.decimalnumber = decimals;
    item.stringX = text;
    return item.GetStr();
}

// The item reads plain C notation; a number typed in the user's notation is handed over in it.
QString canonical(const QString& text, double value, qint16 decimals)
{
    if (decimals < 0)
        return text;
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString boxTag(const QLineEdit* box)
{
    return box->property(TagProperty).toString();
}

void setBoxTag(QLineEdit* box, const QString& tag)
{
    box->setProperty(TagProperty, tag);
}

double NumberInBox(const QLineEdit* box)
{
    return numberIn(box->text()).value_or(0);
}

bool ValidateNumberBox(QLineEdit* box, qint16 decimals, double max, double min)
{
    if (!box)
        return false;
    const auto value = numberIn(box->text());
    if (!value || *value < min || *value > max) {
        box->setText(boxTag(box));
        return false;
    }
    const QString accepted = numericText(canonical(box->text(), *value, decimals), decimals);
    box->setText(accepted);
    const bool changed = accepted != boxTag(box);
    setBoxTag(box, accepted);
    return changed;
}

void FormatNumberBox(QLineEdit* box, qint16 decimals)
{
    if (!box)
        return;
    const auto value = numberIn(box->text());
    const QString text = value ? canonical(box->text(), *value, decimals) : box->text();
    box->setText(numericText(text, decimals));
    setBoxTag(box, box->text());
}

} // namespace pagecraft
