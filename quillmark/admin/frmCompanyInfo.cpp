/*
 * Edits three values of the COMPAYINFO section of the settings file. Txtqyname holds QYNAME, Txtsh
 * holds SH and TxtCompanyName holds MDNAME. load fills the boxes once, at construction. onOK
 * checks the boxes in that order and stops at the first one that fails. save then sets all three
 * values on one ProfileFile and writes it once, so either the dialog closes with the file written
 * or it stays open with a message and the typed text.
 */
#include "quillmark/admin/frmCompanyInfo.h"

#include "ui_frmCompanyInfo.h"

#include "platform/codepage/Gbk.h"
#include "platform/profile/ProfileFile.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/MessageTitles.h"

#include <QTabBar>

namespace quillmark {
namespace {
// The keys are spelled as they stand in the file. Changing them makes load find nothing, so the
// boxes open empty.
const QString kSection = QStringLiteral("COMPAYINFO");
const QString kNameKey = QStringLiteral("QYNAME");
const QString kIdKey = QStringLiteral("SH");
const QString kHandlerKey = QStringLiteral("MDNAME");
} // namespace

frmCompanyInfo::frmCompanyInfo(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmCompanyInfo>())
{
    ui->setupUi(this);
    // Keyboard focus moves among the boxes and buttons, never onto the tab bar.
    ui->TabStrip1->tabBar()->setFocusPolicy(Qt::NoFocus);
    connect(ui->CmdOK, &QPushButton::clicked, this, &frmCompanyInfo::onOK);
    connect(ui->Cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
    ui->TxtCompanyName->setFocus();
}

frmCompanyInfo::~frmCompanyInfo() = default;

void frmCompanyInfo::load()
{
    // A missing key gives the empty default, so the box opens empty.
    ui->Txtqyname->setText(ReadIni(kSection, kNameKey, QString()));
    ui->Txtsh->setText(ReadIni(kSection, kIdKey, QString()));
    ui->TxtCompanyName->setText(ReadIni(kSection, kHandlerKey, QString()));
}

// The tests run in the order blank, storable, byte length, and only the first problem found is
// reported. For example, a value with a line break that is also too long gets the unstorable
// message. A blank box is only focused, since there is nothing to select.
bool frmCompanyInfo::checkBox(QLineEdit* box, int byteLimit, const QString& emptyMessage, const QString& lengthMessage,
                              const QString& unstorableMessage)
{
    const QString text = box->text();
    const bool blank = isBlank(text);
    QString problem;
    if (blank)
        problem = emptyMessage;
    else if (!canBeStored(text))
        problem = unstorableMessage;
    else if (AnsiByteLength(text) > byteLimit)
        problem = lengthMessage;
    if (problem.isEmpty())
        return true;
    services::showMessage(this, problem, kHint, services::MessageIcon::Information);
    box->setFocus();
    if (!blank)
        box->selectAll();
    return false;
}

// "set.ini" keeps one line per value in code page 936: a line break, or a character that code page
// cannot hold (it would be saved as "?"), cannot be stored as typed.
bool frmCompanyInfo::canBeStored(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(u'\0')) && gbk::canHold(text);
}

void frmCompanyInfo::onOK()
{
    // The || chain short-circuits, so at most one message shows and the later boxes are not
    // checked.
    if (!checkBox(ui->Txtqyname, 100, QStringLiteral("请输入企业名称！"),
                  QStringLiteral("企业名称最多为100个字符或50个汉字，请检查后重新输入"),
                  unstorableMessage(QStringLiteral("企业名称")))
        || !checkBox(ui->Txtsh, 20, QStringLiteral("请输入税号！"),
                     QStringLiteral("税号最多为20个字符或10个汉字，请检查后重新输入"),
                     unstorableMessage(QStringLiteral("税号")))
        || !checkBox(ui->TxtCompanyName, 20, QStringLiteral("请输入经办人签名！"),
                     QStringLiteral("经办人签名最多为20个字符或10个汉字，请检查后重新输入"),
                     unstorableMessage(QStringLiteral("经办人签名"))))
        return;
    // The dialog closes only when the file was written; otherwise it stays open after save's
    // message.
    if (save())
        accept();
}

QString frmCompanyInfo::unstorableMessage(const QString& what)
{
    return what + QStringLiteral("中有换行或无法保存的字符（如表情符号），请检查后重新输入");
}

// The three values are written as typed, blanks included, in one atomic write of "set.ini": all of
// them or none. A failure is reported and the window stays open with what was typed.
bool frmCompanyInfo::save()
{
    profile::ProfileFile settings(IniFilePath());
    bool stored = settings.setValue(kSection, kNameKey, ui->Txtqyname->text());
    // The call comes before && stored, so every setValue runs even after an earlier one failed. If
    // the first returns false, the second and third are still set and stored stays false.
    stored = settings.setValue(kSection, kIdKey, ui->Txtsh->text()) && stored;
    stored = settings.setValue(kSection, kHandlerKey, ui->TxtCompanyName->text()) && stored;
    // The file is not written when any setValue failed, so no partial set of values reaches disk.
    if (stored && settings.save())
        return true;
    services::showMessage(this, unsavedMessage(settings), QStringLiteral("错误"), services::MessageIcon::Critical);
    return false;
}

QString frmCompanyInfo::unsavedMessage(const profile::ProfileFile& settings)
{
    // An unreadable file gives the read message; a readable one that could not be saved gives the
    // write message.
    QString text = settings.isReadable() ? QStringLiteral("纳税人信息未能保存：无法写入设置文件 ")
                                         : QStringLiteral("纳税人信息未能保存：无法读取设置文件 ");
    text += settings.path();
    // The system's reason is appended in full-width parentheses only when there is one.
    if (!settings.errorString().isEmpty())
        text += QStringLiteral("（") + settings.errorString() + QStringLiteral("）");
    return text;
}

} // namespace quillmark
