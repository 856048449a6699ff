#pragma once

#include "Zanvel/Proc/Settings.h"

#include <boost/shared_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Copies of one picture fly over the frame. Directions and angles are degrees (0 to the right,
// 90 up), speeds fractions of the frame's height per second (rotation: turns per second), the
// scale is the picture's height as a share of a tenth of the frame's height. The three integers
// are the start angle and its spread (degrees) and the swing amplitude (degrees).
class SettingsEffectFlyingObjects : public Settings
{
public:
    static inline std::string const CLASS_ID = "EffectFlyingObjects";

    std::string const& GetClassId() const override { return CLASS_ID; }

    // The picture: straight-alpha BGRA rows of `width` * 4 bytes, owned by the handle.
    class ImgHandler
    {
    public:
        virtual ~ImgHandler() = default;

        int width = 0;
        int height = 0;
        unsigned char const* pixels = nullptr;
    };

    void SetImage(boost::shared_ptr<ImgHandler const> const& image) { image_ = image; }
    boost::shared_ptr<ImgHandler const> const& GetImage() const { return image_; }
    void SetObjectsCount(int value) { objectsCount_ = value; }
    int GetObjectsCount() const { return objectsCount_; }
    void SetScale(double value) { scale_ = value; }
    double GetScale() const { return scale_; }
    void SetMoveDirection(int value) { moveDirection_ = value; }
    int GetMoveDirection() const { return moveDirection_; }
    void SetMoveSpeed(double value) { moveSpeed_ = value; }
    double GetMoveSpeed() const { return moveSpeed_; }
    void SetRotationSpeed(double value) { rotationSpeed_ = value; }
    double GetRotationSpeed() const { return rotationSpeed_; }
    void SetSwingRotationSpeed(double value) { swingRotationSpeed_ = value; }
    double GetSwingRotationSpeed() const { return swingRotationSpeed_; }

    int startAngle = 0;
    int startAngleSpread = 0;
    int swingAmplitude = 0;

private:
    boost::shared_ptr<ImgHandler const> image_;
    int objectsCount_ = 0;
    double scale_ = 1.0;
    int moveDirection_ = 0;
    double moveSpeed_ = 0.0;
    double rotationSpeed_ = 0.0;
    double swingRotationSpeed_ = 0.0;
};

} // namespace Proc
} // namespace Zanvel
