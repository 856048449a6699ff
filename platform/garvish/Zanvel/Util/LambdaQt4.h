#pragma once

#include <QObject>

#include <functional>

namespace Zanvel {
namespace Util {

// A QObject whose slot runs a function, for connections that need a receiver object. One made
// to run once runs its function at the first execute() only and then goes away by itself (from
// the event loop, after the current event), so it can be handed to a timer and forgotten; its
// parent deletes it earlier if the parent goes first.
class LambdaQt4 : public QObject
{
    Q_OBJECT

public:
    enum class Runs
    {
        Repeatedly,
        Once,
    };

    LambdaQt4(std::function<void()> function, QObject* parent, Runs runs = Runs::Repeatedly);

public slots:
    void execute();

private:
    std::function<void()> function_;
    Runs const runs_;
    bool ran_ = false;
};

} // namespace Util
} // namespace Zanvel
