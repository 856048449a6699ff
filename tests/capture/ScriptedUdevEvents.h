/*
 * Plays udev and the mount table for the detector tests, without hardware. A test records devices
 * and partitions in the scripted udev and sends events; each events object made from it gets its
 * own copy in a queue and a byte in a pipe, so that a thread can wait on the descriptor as on a
 * real udev monitor. Lookups of present devices and partitions go back to the shared udev under
 * its lock. The mount table is a real file that is replaced whole at each mount.
 */
#pragma once

#include "DeviceMonitor/Implementation/linux/IUdevEvents.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// The udev of a test: devices present, partitions below them, and events sent to every events
// object made from it (as udev sends to every monitor).
class ScriptedUdev : public std::enable_shared_from_this<ScriptedUdev>
{
public:
    using Info = Zanvel::CaptureUtil::AVCHD::UdevDeviceInfo;

    // One listener's end of the scripted udev. The pipe carries one byte for each queued event:
    // the byte wakes the waiting thread, while the event itself travels in the queue.
    class Events : public Zanvel::CaptureUtil::AVCHD::IUdevEvents
    {
    public:
        explicit Events(std::shared_ptr<ScriptedUdev> udev) : m_udev(std::move(udev))
        {
            // Non-blocking, so that receive on an empty pipe returns nullopt at once instead of
            // hanging its caller. If no pipe can be made, both ends are -1 and reads fail in the
            // same way.
            if (pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
                m_pipe[0] = m_pipe[1] = -1;
        }
        ~Events() override
        {
            // Leaves the listener list before the pipe closes. Since forget takes the lock that
            // send holds while delivering, no delivery can still be writing to these descriptors
            // afterwards.
            m_udev->forget(this);
            close(m_pipe[0]);
            close(m_pipe[1]);
        }

        int fd() const override { return m_pipe[0]; }

        std::optional<Info> receive() override
        {
            char byte;
            if (read(m_pipe[0], &byte, 1) != 1)
                return std::nullopt;
            // A byte was read, so the queue holds at least one event: deliver pushes the event
            // before it writes the byte. Swapping those two steps would let front run on an empty
            // queue.
            std::lock_guard<std::mutex> lock(m_mutex);
            Info event = m_queue.front();
            m_queue.pop_front();
            return event;
        }

        std::vector<Info> enumerateUsbDevices() override { return m_udev->present(); }
        std::vector<Info> partitionsBelow(std::string const& syspath) override { return m_udev->partitionsOf(syspath); }

        void deliver(Info const& event)
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.push_back(event);
            }
            char const byte = 1;
            (void)!write(m_pipe[1], &byte, 1);
        }

    private:
        // Keeps the udev alive for as long as any listener exists. The udev points back with raw
        // pointers only, so there is no ownership cycle.
        std::shared_ptr<ScriptedUdev> const m_udev;
        int m_pipe[2];
        std::mutex m_mutex;
        std::deque<Info> m_queue;
    };

    // The constructor is private so that objects come from here, owned by a shared_ptr, which
    // shared_from_this in events needs.
    static std::shared_ptr<ScriptedUdev> Create() { return std::shared_ptr<ScriptedUdev>(new ScriptedUdev); }

    std::unique_ptr<Events> events()
    {
        auto created = std::make_unique<Events>(shared_from_this());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.push_back(created.get());
        return created;
    }

    static Info usbDevice(std::string const& syspath, std::string const& action = "add",
                          std::string const& devtype = "usb_device")
    {
        Info info;
        info.action = action;
        info.subsystem = "usb";
        info.devtype = devtype;
        info.syspath = syspath;
        // The part after the last slash: "/sys/devices/usb1/1-4" gives "1-4".
        info.sysname = syspath.substr(syspath.rfind('/') + 1);
        info.sysattrs = {{"product", "HD Camcorder"}, {"manufacturer", "Maker"}, {"serial", "SN1"}, {"bcdDevice", "0100"}};
        return info;
    }

    // A first partition below `device` with that device number and label.
    void addPartition(std::string const& device, unsigned major, unsigned minor, std::string const& label = "CAM")
    {
        Info partition;
        partition.action = "add";
        partition.subsystem = "block";
        partition.devtype = "partition";
        partition.syspath = device + "/host0/block/sdb/sdb1";
        partition.major = major;
        partition.minor = minor;
        partition.properties["ID_FS_LABEL"] = label;
        partition.sysattrs["partition"] = "1";
        {
            // Recorded before it is sent, so a detector that reacts to the event by asking for
            // partitions already finds this one. The lock ends with the block because send takes
            // the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_partitions.emplace_back(device, partition);
        }
        send(partition);
    }

    void addPresent(Info const& device)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_present.push_back(device);
    }

    void send(Info const& event)
    {
        // Locks are taken in the order udev, then listener. Listener code must not call the udev
        // while holding its own lock, or the two could deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Events* listener : m_listeners)
            listener->deliver(event);
    }

private:
    ScriptedUdev() = default;

    std::vector<Info> present()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_present;
    }

    std::vector<Info> partitionsOf(std::string const& device)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Info> result;
        for (auto const& [parent, partition] : m_partitions)
            if (parent == device)
                result.push_back(partition);
        return result;
    }

    void forget(Events* listener)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }

    std::mutex m_mutex;
    std::vector<Events*> m_listeners;
    std::vector<std::pair<std::string, Info>> m_partitions;
    std::vector<Info> m_present;
};

// A mount table in the form of /proc/self/mountinfo, written line by line.
class WrittenMountTable
{
public:
    explicit WrittenMountTable(std::string path) : m_path(std::move(path))
    {
        write("22 1 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n");
    }

    std::string const& path() const { return m_path; }

    // `mountPoint` as the kernel writes it (a space as \040).
    void mount(unsigned major, unsigned minor, std::string const& mountPoint)
    {
        // With 8, 17 and "/media/cam" this adds "90 1 8:17 / /media/cam rw,relatime - vfat
        // /dev/sdb1 rw". Earlier lines stay, so one device can have several mounts.
        m_lines += "90 1 " + std::to_string(major) + ":" + std::to_string(minor) + " / " + mountPoint +
                   " rw,relatime - vfat /dev/sdb1 rw\n";
        write(m_lines);
    }

private:
    void write(std::string const& text)
    {
        m_lines = text;
        std::string const temporary = m_path + ".new";
        // The temporary stream closes at the end of this statement, so the text is complete before
        // the rename. The rename swaps the file in one step, and a reader sees the old table or
        // the new one, not half of either.
        std::ofstream(temporary) << text;
        std::rename(temporary.c_str(), m_path.c_str());
    }

    std::string const m_path;
    std::string m_lines;
};
