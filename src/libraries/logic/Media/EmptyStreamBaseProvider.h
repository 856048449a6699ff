#pragma once

#include "Stream/View.h"

#include "Zanvel/Exception.h"

#include <boost/intrusive_ptr.hpp>

#include <glog/logging.h>

#include <exception>

// A provider of stream records of one type. It hears every add request of that type and
// answers those it serves with a stream of its own making; the others it leaves to their
// providers, neither taking nor noting them. Changes and removals get the framework's
// standard answers: a change never makes a new stream.
template <class T, class IStreamT>
class BaseProvider : protected Stream::View<T, IStreamT>
{
protected:
    using StreamObject = Stream::Object<T, IStreamT>;

    BaseProvider()
    {
        this->owner.adder.subscribe(nullptr);
    }

    // A request whose stream cannot be made is still answered, with no stream and not
    // available, so that its consumer learns of the failure.
    void addRequested(StreamObject* object) override
    {
        if (!isServing(object))
            return;
        object->impl = streamFor(object);
        object->isAvailable = object->impl != nullptr;
        Stream::View<T, IStreamT>::addRequested(object);
    }

    virtual boost::intrusive_ptr<IStreamT> provideStream(StreamObject* object) = 0;
    virtual bool isServing(StreamObject* object) = 0;

private:
    boost::intrusive_ptr<IStreamT> streamFor(StreamObject* object)
    {
        try
        {
            return provideStream(object);
        }
        catch (std::exception const& error)
        {
            LOG(ERROR) << this->name << ": no stream for a request: " << Zanvel::DiagnosticText(error);
            return nullptr;
        }
    }
};
