#pragma once

#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

// The policies that decide which decoder, encoder, muxer and parser implementations the media
// core may use. Each function makes a new policy.
namespace CodecPolicy {

using PolicyPtr = boost::intrusive_ptr<Zanvel::Proc::IPolicyEx>;

// The library's default decoder policy with the CUDA decoders of H.264, MPEG-2, VC-1 and WMV3
// and the FFmpeg decoders of VP6F and ANSI switched off.
PolicyPtr decoderPolicy();

// The library's default encoder policy with the NVENC and CUDA encoders of H.264 switched off.
PolicyPtr encoderPolicy();

PolicyPtr muxerPolicy();
PolicyPtr parserPolicy();

// Installs the four policies in the media core, then applies the user's stored decoder and
// encoder overrides to the installed policies. Called once at start-up, on the GUI thread.
void load();

} // namespace CodecPolicy
