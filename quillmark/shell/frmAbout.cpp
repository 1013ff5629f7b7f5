/*
 * The About box shows the enterprise name from the ini file and a clickable web-address label. The
 * label turns blue while hovered and opens the browser on a left-button release. Its
 * system-information button looks up the tool's location in a profile file that stands in for the
 * registry. The path comes from a test override or else from a fixed default. The tool is started
 * detached, and a message appears when it cannot be found or started.
 */
#include "quillmark/shell/frmAbout.h"

#include "ui_frmAbout.h"

#include "platform/profile/ProfileFile.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramImages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QUrl>

namespace quillmark {
namespace {

const QString kProgramTitle = QStringLiteral("Quillmark");
const QString kDefaultSystemToolsFile = QStringLiteral("/etc/quillmark/system-tools.ini");
const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

// Empty means no override, so systemToolsFile() falls back to the default path.
QString& systemToolsFileOverride()
{
    static QString path;
    return path;
}

// An empty path is treated as a failed start without calling the process API.
bool startProgram(const QString& program) { return !program.isEmpty() && QProcess::startDetached(program, {}); }

} // namespace

const QString frmAbout::kProductWebAddress = QStringLiteral("https://quillmark.example.com/");

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAbout>())
{
    loadProgramImages();
    ui->setupUi(this);
    ui->Label5->setText(kProductWebAddress);
    ui->Label5->installEventFilter(this);
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    load();
}

frmAbout::~frmAbout() = default;

void frmAbout::load()
{
    // Pins the picture to the top-left corner after the form's own layout has been applied.
    ui->Image1->move(7, 7);
    ui->Label2->setText(ReadIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QString()));
    setWindowTitle(QStringLiteral("关于 ") + kProgramTitle);
}

void frmAbout::setLinkColour(const QColor& colour)
{
    QPalette colours = ui->Label5->palette();
    colours.setColor(QPalette::WindowText, colour);
    ui->Label5->setPalette(colours);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Label5) {
        switch (event->type()) {
        // Enter and Leave give the hover colour change. A click counts only on the release of the
        // left button over the label.
        case QEvent::Enter: setLinkColour(QColor(0, 0, 255)); break;
        case QEvent::Leave: setLinkColour(Qt::black); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                openProductPage();
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::openProductPage()
{
    if (QDesktopServices::openUrl(QUrl(kProductWebAddress)))
        return;
    services::showMessage(this, QStringLiteral("无法打开网页浏览器，请在浏览器中访问 ") + kProductWebAddress,
                          kProgramTitle, services::MessageIcon::Warning, services::MessageButtons::Ok);
}

QString frmAbout::systemToolsFile()
{
    return systemToolsFileOverride().isEmpty() ? kDefaultSystemToolsFile : systemToolsFileOverride();
}

void frmAbout::setSystemToolsFile(const QString& path) { systemToolsFileOverride() = path; }

// The section is formed as root, a backslash and the key path, and the key is the value name. A
// miss clears value, so callers never see stale text.
bool frmAbout::GetKeyValue(const QString& root, const QString& keyPath, const QString& valueName, QString& value)
{
    const profile::ProfileFile settings(systemToolsFile());
    const std::optional<QString> found = settings.value(root + u'\\' + keyPath, valueName);
    if (!found) {
        value.clear();
        return false;
    }
    value = *found;
    return true;
}

// The direct PATH entry is tried first. When it exists, its result alone decides, and the folder
// entry is used only when PATH is absent.
void frmAbout::StartSysInfo()
{
    QString path;
    if (GetKeyValue(kMachineRoot, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), path)) {
        if (startProgram(path))
            return;
    } else if (GetKeyValue(kMachineRoot, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), path)) {
        // The folder entry names a directory, so the tool file is joined onto it and must exist
        // before a start is tried.
        const QString tool = QDir(path).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo::exists(tool) && startProgram(tool))
            return;
    }
    services::showMessage(this, QStringLiteral("System Information Is Unavailable At This Time"), kProgramTitle,
                          services::MessageIcon::None, services::MessageButtons::Ok);
}

} // namespace quillmark
