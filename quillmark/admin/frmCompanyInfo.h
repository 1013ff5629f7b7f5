#pragma once
// The taxpayer information window (纳税人基本信息设置).
// The taxpayer's identity kept in section COMPAYINFO of "set.ini": enterprise name (QYNAME),
// taxpayer identification number (SH) and the handler who signs the sheet (MDNAME). 确定 checks the
// three values (not blank, free of line breaks and of characters code page 936 cannot hold, within
// their code page 936 byte limits) and saves them as typed; when the file cannot be written it says
// why and the window stays open.
#include <QDialog>
#include <memory>

class QLineEdit;
namespace profile {
class ProfileFile;
}
namespace Ui {
class frmCompanyInfo;
}

namespace quillmark {

class frmCompanyInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmCompanyInfo(QWidget* parent = nullptr);
    ~frmCompanyInfo() override;

private:
    void load();
    void onOK();
    bool checkBox(QLineEdit* box, int byteLimit, const QString& emptyMessage, const QString& lengthMessage,
                  const QString& unstorableMessage);
    static bool canBeStored(const QString& text);
    static QString unstorableMessage(const QString& what);
    bool save();
    static QString unsavedMessage(const profile::ProfileFile& settings);

    std::unique_ptr<Ui::frmCompanyInfo> ui;
};

} // namespace quillmark
