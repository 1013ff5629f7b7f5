#pragma once
// Reports for the preview tests and an open preview window on one.
#include "pagecraft/Report.h"
#include "pagecraft/windows/frmPreview.h"
#include "tests/pagecraft/output/OutputFixtures.h"
#include "tests/support/ScriptedServices.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace preview_fixtures {

inline constexpr float A4Width = 11906;
inline constexpr float A4Height = 16838;

// A report of one cut page and the given number of pages on A4 portrait (35 rows of this grid
// fill a page; the last page is half full).
inline std::unique_ptr<pagecraft::Report> a4Report(int pages)
{
    return fixtures::report({3, pages * 35 - 17, 3000}, A4Width, A4Height);
}

// A report of three cut pages and one row per page: as many parts as three times the rows.
inline std::unique_ptr<pagecraft::Report> narrowReport(int rows)
{
    return fixtures::report({3, rows, 5000}, 6000, 600);
}

// A window of the given client size in pixels, shown (which opens the report).
inline std::unique_ptr<pagecraft::frmPreview> openPreview(pagecraft::Report& report, QSize size = {621, 419})
{
    auto window = std::make_unique<pagecraft::frmPreview>(&report);
    window->resize(size);
    window->show();
    return window;
}

// Runs something that opens a modal window, hands that window to inspect and closes it.
inline void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect)
{
    QTimer::singleShot(0, [inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        inspect(modal);
        if (modal)
            modal->close();
    });
    open();
}

} // namespace preview_fixtures
