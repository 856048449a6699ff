#pragma once

#include "Ruler/View.h"

#include <QObject>

#include <memory>

// Brings the one ruler record that the ruler and the timeline scene show into being: it makes
// the record, offers it to the ruler controller, which keeps it up to date, and takes it back
// when it goes. The provider keeps the record's memory: the controller never frees a record.
class RulerProvider
    : public QObject
    , protected Ruler::View
{
    Q_OBJECT

public:
    explicit RulerProvider(QObject* parent = nullptr);
    ~RulerProvider() override;

    Ruler::Object const* rulerObject() const;

private:
    std::unique_ptr<Ruler::Object> ruler;
};
