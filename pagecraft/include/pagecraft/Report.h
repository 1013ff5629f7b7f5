#pragma once
// The report a host creates to print a table: the column header, the body, six text collections,
// page size, orientation and margins. Attach a grid or list view, compute pages with CalPage, then
// draw any page part with PrintIt.
#include "pagecraft/DrawTarget.h"
#include "pagecraft/Object.h"
#include "pagecraft/clsCollection.h"
#include "pagecraft/clsColHeader.h"
#include "pagecraft/clsContent.h"

#include <QMetaObject>
#include <QObject>
#include <memory>

class QWidget;

namespace pagecraft {

class PAGECRAFT_EXPORT Report : public QObject, public Object
{
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;
    QString progId() const override { return QStringLiteral("Pagecraft.Report"); }

    // The model objects; each may be replaced by another of its class (null is refused).
    std::shared_ptr<clsColHeader> ColHeader() const { return m_colHeader; }
    bool setColHeader(std::shared_ptr<clsColHeader> value);
    std::shared_ptr<clsCollection> Header() const { return m_header; }
    bool setHeader(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsCollection> Footer() const { return m_footer; }
    bool setFooter(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsCollection> Title() const { return m_title; }
    bool setTitle(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsCollection> Tail() const { return m_tail; }
    bool setTail(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsCollection> LeftSection() const { return m_leftSection; }
    bool setLeftSection(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsCollection> RightSection() const { return m_rightSection; }
    bool setRightSection(std::shared_ptr<clsCollection> value);
    std::shared_ptr<clsContent> Content() const { return m_content; }
    bool setContent(std::shared_ptr<clsContent> value);

    // Horizontal placement of the table; any value is stored.
    typeAlign Align() const { return m_align; }
    void setAlign(typeAlign value) { m_align = value; }

    // Page size in twips (both >= 0) and orientation.
    bool SetPrinter(float width, float height, typeOrient orient);
    float width() const { return m_width; }
    float height() const { return m_height; }
    typeOrient orient() const { return m_orient; }

    // Margins in twips: none negative, left + right below the width, top + bottom below the height.
    bool SetMargin(float Left, float Top, float Right, float Bottom);
    float LeftMargin() const { return m_leftMargin; }
    float RightMargin() const { return m_rightMargin; }
    float TopMargin() const { return m_topMargin; }
    float BottomMargin() const { return m_bottomMargin; }

    // Computes cut pages and pages; false without attached data or when the model is incomplete.
    bool CalPage();
    // Page and cut-page counts of the last computation; 0 before the first.
    int pages() const;
    int cutpages() const;

    // Copy a host's flex grid or list view (read by property names) into the model.
    bool AttachFlexGrid(QObject* flexgrid);
    bool AttachListView(QObject* listview);
    bool HasData() const { return m_hasData; }

    // Opens the preview; refuses with a message without data or without a page size.
    bool Preview();

    // Draws one page part (page 1..pages, cut page 1..cutpages) on obj at scale sRate; false for a
    // page part that does not exist or a scale of 0 or below.
    bool PrintIt(DrawTarget& obj, int page, int cutpage, float sRate);

    // Prints the page parts from (pageFrom, cutPageFrom) to (pageTo, cutPageTo) on the printer of
    // that exact name (any other name: the current printer), on a paper of the report's page at scale
    // sRate (0.1 to 5), or with bFit scaled to the printer's current paper, the scale then written
    // back into sRate. PrintProgress follows each page. False for refused arguments or a failed job.
    bool Export2Prn(int pageFrom, int cutPageFrom, int pageTo, int cutPageTo, const QString& prnName);
    bool Export2Prn(int pageFrom, int cutPageFrom, int pageTo, int cutPageTo, const QString& prnName,
                    float& sRate, bool bFit = false);
    // Writes each page part of the range as the file preFix, page, "_", cut page and ".jpg" (".bmp"
    // with isBmp) in folder filepath, drawn at scale sRate (0.1 to 5) in the resolution of the
    // picture box pic. A prefix must be a plain part of a file name. A failed write shows a message.
    bool Export2Jpg(const QString& filepath, QWidget* pic, int pageFrom, int cutPageFrom, int pageTo,
                    int cutPageTo, float sRate, bool isBmp = false, const QString& preFix = QString());

    // The layout (page, margins, texts, header and column formats) as a template file; reading one
    // applies it and recomputes the pages.
    bool SaveTemplate(const QString& FileName);
    bool ReadTemplate(const QString& FileName);

    QString TemplateFile() const { return m_templateFile; }
    void setTemplateFile(const QString& value) { m_templateFile = value; }

signals:
    void InitProgress(int Value);
    void PrintProgress(int Value);

private:
    // Gives the report an empty column header and body before an attach.
    void resetTable();
    bool replaceCollection(std::shared_ptr<clsCollection>& field, std::shared_ptr<clsCollection> value);
    void drawCollection(clsCollection& collection, DrawTarget& obj, float tableWidth, float tableLeft,
                        float top, int page, int cutpage, float sRate);
    void drawStrip(clsCollection& strip, DrawTarget& obj, float left, float y, int page, int cutpage,
                   float sRate);

    std::shared_ptr<clsColHeader> m_colHeader;
    std::shared_ptr<clsCollection> m_header;
    std::shared_ptr<clsCollection> m_footer;
    std::shared_ptr<clsCollection> m_title;
    std::shared_ptr<clsCollection> m_tail;
    std::shared_ptr<clsCollection> m_leftSection;
    std::shared_ptr<clsCollection> m_rightSection;
    std::shared_ptr<clsContent> m_content;
    QMetaObject::Connection m_contentProgress;
    float m_width = 0;
    float m_height = 0;
    typeOrient m_orient = typeOrient(0);
    float m_leftMargin = 113.3856f;
    float m_rightMargin = 113.3856f;
    float m_topMargin = 113.3856f;
    float m_bottomMargin = 113.3856f;
    typeAlign m_align = tyLeft;
    QString m_templateFile;
    bool m_hasData = false;
};

} // namespace pagecraft
