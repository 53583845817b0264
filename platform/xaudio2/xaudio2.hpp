#pragma once
// Stand-in for the platform's audio engine as the engines call it: the engine
// object, its mastering voice, source voices with their callbacks, buffer
// submission, and starting and stopping voices and the engine.
//
// Names, structures and numeric values are the platform's documented ones.
// The engine "plays" into a silent sink: its own thread consumes each
// submitted buffer in AudioBytes / nAvgBytesPerSec seconds of engine time and
// calls the voice callbacks as buffers start and end. Engine time follows the
// monotonic clock, or a test's virtual clock (xaudio2_control.hpp), and
// stands still while the engine is stopped. Calls that return an HRESULT take
// injected faults (platform/machine/faults.hpp) under names such as
// "XAudio2Create" and "IXAudio2SourceVoice::SubmitSourceBuffer".
#include <cstdint>

#include "platform/win32/win32.hpp"

using UINT32 = std::uint32_t;

// ---- results ----------------------------------------------------------------
constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);

// ---- wave formats -------------------------------------------------------------
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ADPCM = 2;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;

// The format block of a wave file as the platform lays it out: 18 packed
// bytes, followed by cbSize bytes of format-specific data (ADPCM keeps its
// coefficient table there).
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// ---- engine constants -----------------------------------------------------------
using XAUDIO2_PROCESSOR = UINT32;
constexpr XAUDIO2_PROCESSOR Processor1 = 0x00000001;
constexpr XAUDIO2_PROCESSOR XAUDIO2_DEFAULT_PROCESSOR = Processor1;

constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
constexpr UINT32 XAUDIO2_DEFAULT_CHANNELS = 0;
constexpr UINT32 XAUDIO2_DEFAULT_SAMPLERATE = 0;
constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
constexpr float XAUDIO2_MIN_FREQ_RATIO = 1.0f / 1024.0f;
constexpr float XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
constexpr UINT32 XAUDIO2_MAX_AUDIO_CHANNELS = 64;
constexpr UINT32 XAUDIO2_MIN_SAMPLE_RATE = 1000;
constexpr UINT32 XAUDIO2_MAX_SAMPLE_RATE = 200000;
constexpr UINT32 XAUDIO2_MAX_BUFFER_BYTES = 0x80000000u;
constexpr UINT32 XAUDIO2_MAX_QUEUED_BUFFERS = 64;
constexpr UINT32 XAUDIO2_END_OF_STREAM = 0x0040;

enum AUDIO_STREAM_CATEGORY {
    AudioCategory_Other = 0,
    AudioCategory_GameEffects = 6,
};

// ---- buffers ----------------------------------------------------------------------
struct XAUDIO2_BUFFER {
    UINT32 Flags;
    UINT32 AudioBytes;
    const BYTE* pAudioData;
    UINT32 PlayBegin;
    UINT32 PlayLength;
    UINT32 LoopBegin;
    UINT32 LoopLength;
    UINT32 LoopCount;
    void* pContext;
};

// Sends, effect chains and WMA buffer tables are never given here; the
// stand-in accepts only null for them.
struct XAUDIO2_BUFFER_WMA;
struct XAUDIO2_VOICE_SENDS;
struct XAUDIO2_EFFECT_CHAIN;

// ---- interfaces ----------------------------------------------------------------------

// Called on the engine's thread. Implementations must return quickly and
// must not destroy their voice or release the engine from inside a call.
class IXAudio2VoiceCallback {
public:
    virtual void OnVoiceProcessingPassStart(UINT32 bytes_required) = 0;
    virtual void OnVoiceProcessingPassEnd() = 0;
    virtual void OnStreamEnd() = 0;
    virtual void OnBufferStart(void* buffer_context) = 0;
    virtual void OnBufferEnd(void* buffer_context) = 0;
    virtual void OnLoopEnd(void* buffer_context) = 0;
    virtual void OnVoiceError(void* buffer_context, HRESULT error) = 0;
    virtual ~IXAudio2VoiceCallback() = default;
};

// Voices belong to their engine and end with DestroyVoice, never delete.
class IXAudio2Voice {
public:
    virtual void DestroyVoice() = 0;

protected:
    virtual ~IXAudio2Voice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
protected:
    ~IXAudio2MasteringVoice() override = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice {
public:
    // Takes effect at once; the voice plays on from where it stopped.
    virtual HRESULT Start(UINT32 flags = 0, UINT32 operation_set = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT Stop(UINT32 flags = 0, UINT32 operation_set = XAUDIO2_COMMIT_NOW) = 0;
    // The buffer's bytes must stay valid until its OnBufferEnd.
    virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* buffer_wma = nullptr) = 0;
    // Removes the queued buffers, all of them on a stopped voice; each
    // removed buffer gets its OnBufferEnd at the engine's next pass.
    virtual HRESULT FlushSourceBuffers() = 0;

protected:
    ~IXAudio2SourceVoice() override = default;
};

// The engine; ends with its last Release, which also destroys any voice left.
class IXAudio2 {
public:
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** source_voice, const WAVEFORMATEX* source_format,
                                      UINT32 flags = 0, float max_frequency_ratio = XAUDIO2_DEFAULT_FREQ_RATIO,
                                      IXAudio2VoiceCallback* callback = nullptr,
                                      const XAUDIO2_VOICE_SENDS* send_list = nullptr,
                                      const XAUDIO2_EFFECT_CHAIN* effect_chain = nullptr) = 0;
    virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** mastering_voice,
                                         UINT32 input_channels = XAUDIO2_DEFAULT_CHANNELS,
                                         UINT32 input_sample_rate = XAUDIO2_DEFAULT_SAMPLERATE, UINT32 flags = 0,
                                         LPCWSTR device_id = nullptr,
                                         const XAUDIO2_EFFECT_CHAIN* effect_chain = nullptr,
                                         AUDIO_STREAM_CATEGORY stream_category = AudioCategory_GameEffects) = 0;
    virtual HRESULT StartEngine() = 0;
    virtual void StopEngine() = 0;

protected:
    virtual ~IXAudio2() = default;
};

// Creates an engine whose time runs from now.
HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0, XAUDIO2_PROCESSOR processor = XAUDIO2_DEFAULT_PROCESSOR);
