#pragma once
// The file and folder dialogs as windows use them. A dialog decodes names as Qt does, so a name
// that is no UTF-8 (a folder named in GBK) comes back with U+FFFD in its place; each result here is
// the entry the dialog showed, byte for byte (files::chosenPath): a folder for chooseFolder, a file
// for the others. Where two entries of that kind show the same name none is taken: the user is told
// so and the choice is refused.
#include <QString>

class QWidget;

namespace services {

struct FileChoice
{
    QString path;         // the entry chosen, in files::decodedPath form; "" when cancelled or refused
    bool refused = false; // two entries show the chosen name; the message has been shown
};

FileChoice chooseFolder(QWidget* parent, const QString& caption, const QString& start);
FileChoice chooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
FileChoice chooseFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

} // namespace services
