// FFmpeg's functions that the program calls, each forwarded to its library, which loads on the
// first call. A function the program begins to call is added here: until it is, the program's
// libraries do not link.

#include "MediaLibrariesTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/encryption_info.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Some of the functions the program still calls are marked for removal in later versions.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// libavutil
PELORIN_MEDIA_FORWARD(avutil, av_audio_fifo_alloc, 3)
PELORIN_MEDIA_FORWARD(avutil, av_audio_fifo_free, 1)
PELORIN_MEDIA_FORWARD(avutil, av_audio_fifo_read, 3)
PELORIN_MEDIA_FORWARD(avutil, av_audio_fifo_size, 1)
PELORIN_MEDIA_FORWARD(avutil, av_audio_fifo_write, 3)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_alloc, 1)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_allocz, 1)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_pool_get, 1)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_pool_init, 2)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_pool_uninit, 1)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_ref, 1)
PELORIN_MEDIA_FORWARD(avutil, av_buffer_unref, 1)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_compare, 2)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_copy, 2)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_default, 2)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_describe, 3)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_from_mask, 2)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_from_string, 2)
PELORIN_MEDIA_FORWARD(avutil, av_channel_layout_uninit, 1)
PELORIN_MEDIA_FORWARD(avutil, av_cpu_count, 0)
PELORIN_MEDIA_FORWARD(avutil, av_dict_free, 1)
PELORIN_MEDIA_FORWARD(avutil, av_dict_set, 4)
PELORIN_MEDIA_FORWARD(avutil, av_encryption_info_free, 1)
PELORIN_MEDIA_FORWARD(avutil, av_encryption_info_get_side_data, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_alloc, 0)
PELORIN_MEDIA_FORWARD(avutil, av_frame_apply_cropping, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_clone, 1)
PELORIN_MEDIA_FORWARD(avutil, av_frame_copy, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_copy_props, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_free, 1)
PELORIN_MEDIA_FORWARD(avutil, av_frame_get_buffer, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_get_side_data, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_make_writable, 1)
PELORIN_MEDIA_FORWARD(avutil, av_frame_move_ref, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_ref, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_remove_side_data, 2)
PELORIN_MEDIA_FORWARD(avutil, av_frame_unref, 1)
PELORIN_MEDIA_FORWARD(avutil, av_free, 1)
PELORIN_MEDIA_FORWARD(avutil, av_freep, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_bytes_per_sample, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_packed_sample_fmt, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_pix_fmt, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_pix_fmt_name, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_sample_fmt, 1)
PELORIN_MEDIA_FORWARD(avutil, av_get_sample_fmt_name, 1)
PELORIN_MEDIA_FORWARD(avutil, av_image_fill_plane_sizes, 4)
PELORIN_MEDIA_FORWARD(avutil, av_int_list_length_for_size, 3)
PELORIN_MEDIA_FORWARD(avutil, av_malloc, 1)
PELORIN_MEDIA_FORWARD(avutil, av_mallocz, 1)
PELORIN_MEDIA_FORWARD(avutil, av_opt_set, 4)
PELORIN_MEDIA_FORWARD(avutil, av_opt_set_bin, 5)
PELORIN_MEDIA_FORWARD(avutil, av_opt_set_double, 4)
PELORIN_MEDIA_FORWARD(avutil, av_opt_set_int, 4)
PELORIN_MEDIA_FORWARD(avutil, av_pix_fmt_desc_get, 1)
PELORIN_MEDIA_FORWARD(avutil, av_read_image_line2, 10)
PELORIN_MEDIA_FORWARD(avutil, av_reduce, 5)
PELORIN_MEDIA_FORWARD(avutil, av_rescale, 3)
PELORIN_MEDIA_FORWARD(avutil, av_rescale_q, 3)
PELORIN_MEDIA_FORWARD(avutil, av_rescale_rnd, 4)
PELORIN_MEDIA_FORWARD(avutil, av_sample_fmt_is_planar, 1)
PELORIN_MEDIA_FORWARD(avutil, av_samples_alloc_array_and_samples, 6)
PELORIN_MEDIA_FORWARD(avutil, av_samples_set_silence, 5)
PELORIN_MEDIA_FORWARD(avutil, av_strdup, 1)
PELORIN_MEDIA_FORWARD(avutil, av_strerror, 3)
PELORIN_MEDIA_FORWARD(avutil, av_tx_init, 7)
PELORIN_MEDIA_FORWARD(avutil, av_tx_uninit, 1)
PELORIN_MEDIA_FORWARD(avutil, av_write_image_line2, 9)
PELORIN_MEDIA_FORWARD(avutil, avutil_version, 0)

// libswresample
PELORIN_MEDIA_FORWARD(swresample, swr_alloc_set_opts2, 9)
PELORIN_MEDIA_FORWARD(swresample, swr_convert, 5)
PELORIN_MEDIA_FORWARD(swresample, swr_free, 1)
PELORIN_MEDIA_FORWARD(swresample, swr_get_out_samples, 2)
PELORIN_MEDIA_FORWARD(swresample, swr_init, 1)
PELORIN_MEDIA_FORWARD(swresample, swresample_version, 0)

// libswscale
PELORIN_MEDIA_FORWARD(swscale, sws_alloc_context, 0)
PELORIN_MEDIA_FORWARD(swscale, sws_freeContext, 1)
PELORIN_MEDIA_FORWARD(swscale, sws_getCoefficients, 1)
PELORIN_MEDIA_FORWARD(swscale, sws_init_context, 3)
PELORIN_MEDIA_FORWARD(swscale, sws_scale_frame, 3)
PELORIN_MEDIA_FORWARD(swscale, sws_setColorspaceDetails, 8)
PELORIN_MEDIA_FORWARD(swscale, swscale_version, 0)

// libavcodec
PELORIN_MEDIA_FORWARD(avcodec, av_packet_alloc, 0)
PELORIN_MEDIA_FORWARD(avcodec, av_packet_free, 1)
PELORIN_MEDIA_FORWARD(avcodec, av_packet_get_side_data, 3)
PELORIN_MEDIA_FORWARD(avcodec, av_packet_rescale_ts, 3)
PELORIN_MEDIA_FORWARD(avcodec, av_packet_unref, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_alloc_context3, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_descriptor_get, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_descriptor_get_by_name, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_find_decoder, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_find_encoder_by_name, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_flush_buffers, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_free_context, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_get_name, 1)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_open2, 3)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_parameters_from_context, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_parameters_to_context, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_receive_frame, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_receive_packet, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_send_frame, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_send_packet, 2)
PELORIN_MEDIA_FORWARD(avcodec, avcodec_version, 0)

// libavformat
PELORIN_MEDIA_FORWARD(avformat, av_filename_number_test, 1)
PELORIN_MEDIA_FORWARD(avformat, av_guess_sample_aspect_ratio, 3)
PELORIN_MEDIA_FORWARD(avformat, av_interleaved_write_frame, 2)
PELORIN_MEDIA_FORWARD(avformat, av_probe_input_buffer2, 6)
PELORIN_MEDIA_FORWARD(avformat, av_read_frame, 2)
PELORIN_MEDIA_FORWARD(avformat, av_seek_frame, 4)
PELORIN_MEDIA_FORWARD(avformat, av_stream_get_side_data, 3)
PELORIN_MEDIA_FORWARD(avformat, av_write_trailer, 1)
PELORIN_MEDIA_FORWARD(avformat, avformat_alloc_context, 0)
PELORIN_MEDIA_FORWARD(avformat, avformat_alloc_output_context2, 4)
PELORIN_MEDIA_FORWARD(avformat, avformat_close_input, 1)
PELORIN_MEDIA_FORWARD(avformat, avformat_find_stream_info, 2)
PELORIN_MEDIA_FORWARD(avformat, avformat_free_context, 1)
PELORIN_MEDIA_FORWARD(avformat, avformat_new_stream, 2)
PELORIN_MEDIA_FORWARD(avformat, avformat_open_input, 4)
PELORIN_MEDIA_FORWARD(avformat, avformat_query_codec, 3)
PELORIN_MEDIA_FORWARD(avformat, avformat_version, 0)
PELORIN_MEDIA_FORWARD(avformat, avformat_write_header, 2)
PELORIN_MEDIA_FORWARD(avformat, avio_alloc_context, 7)
PELORIN_MEDIA_FORWARD(avformat, avio_context_free, 1)
PELORIN_MEDIA_FORWARD(avformat, avio_flush, 1)
PELORIN_MEDIA_FORWARD(avformat, avio_seek, 3)

// libavfilter
PELORIN_MEDIA_FORWARD(avfilter, av_buffersink_get_frame, 2)
PELORIN_MEDIA_FORWARD(avfilter, av_buffersink_get_time_base, 1)
PELORIN_MEDIA_FORWARD(avfilter, av_buffersrc_add_frame, 2)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_get_by_name, 1)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_alloc, 0)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_alloc_filter, 3)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_config, 2)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_create_filter, 6)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_free, 1)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_graph_parse_ptr, 5)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_init_str, 2)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_inout_alloc, 0)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_inout_free, 1)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_link, 4)
PELORIN_MEDIA_FORWARD(avfilter, avfilter_version, 0)

