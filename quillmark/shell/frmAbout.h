#pragma once
// The About box: the program's name and version, the taxpayer's enterprise name, the product's web
// address (opened in the browser when clicked) and a button that starts the system-information tool.
#include <QDialog>
#include <memory>

namespace Ui {
class frmAbout;
}

namespace quillmark {

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    // The product's web page, shown by Label5 and opened when it is clicked.
    static const QString kProductWebAddress;

    // The read-only settings file of the system that names the system-information tool, in place
    // of the registry: sections are "root\key path", keys are value names. Absent by default.
    static QString systemToolsFile();
    // Points systemToolsFile() elsewhere (tests); an empty path goes back to the default.
    static void setSystemToolsFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void StartSysInfo();
    // Opens the product page in the browser, or says that no browser could be opened.
    void openProductPage();
    static bool GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value);
    void setLinkColour(const QColor& colour);

    std::unique_ptr<Ui::frmAbout> ui;
};

} // namespace quillmark
