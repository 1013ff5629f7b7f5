#pragma once
// Copies a host's flex grid or list view into a report's column header and body. Both read the
// control only by property names, so any object offering them can be attached.
class QObject;

namespace pagecraft {

class Report;

bool AttachFlexGridData(Report& report, QObject* grid);
bool AttachListViewData(Report& report, QObject* listview);

} // namespace pagecraft
