#pragma once

#include <QStringList>

class CollectionsState;
class FontPreviewPageState;
class QWidget;

// The questions the workspace asks before an action that needs a name or a yes: each in a window of its
// own that does not block the event loop, the action done once it is answered.
namespace WorkspaceQuestions {
// The name of a new collection holding these families.
void newCollection(QWidget* parent, CollectionsState& collections, const QStringList& families);
void renameCollection(QWidget* parent, CollectionsState& collections, const QString& name);
// Whether to delete the collection.
void deleteCollection(QWidget* parent, CollectionsState& collections, const QString& name);
// Whether to bring back the texts, image, card size and filters of a first start.
void restoreDefaults(QWidget* parent, FontPreviewPageState& state);
} // namespace WorkspaceQuestions
