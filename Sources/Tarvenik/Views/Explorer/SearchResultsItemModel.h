#pragma once

// The search results as a flat item model, reset with every new list.

#include <QAbstractListModel>

#include <vector>

namespace tarvenik {

class FileNode;

class SearchResultsItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SearchResultsItemModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void reset(std::vector<FileNode*> nodes);
    FileNode* nodeAt(int row) const;
    int rowOf(const FileNode* node) const;

private:
    std::vector<FileNode*> nodes_;
};

} // namespace tarvenik
