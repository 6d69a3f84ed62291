// PostProcessorHost: loads a machine's post-processor module from the
// machine's folder, checks that it is a post-processor of this program with
// the right interface version, creates its generator with a data passer and
// hands out the LibraryHandle through which every PPL call goes.
#ifndef VOK_MANUFACTURE_NC_POSTPROCESSORHOST_H
#define VOK_MANUFACTURE_NC_POSTPROCESSORHOST_H

#include <cstdint>

#include "core/VokText.h"
#include "manufacture/nc/LibraryHandle.h"

class DataPasser;

class PostProcessorHost
{
public:
    PostProcessorHost();
    PostProcessorHost(const char16_t* path, const char16_t* passerText, bool showMessages);
    ~PostProcessorHost();
    PostProcessorHost(const PostProcessorHost&) = delete;
    PostProcessorHost& operator=(const PostProcessorHost&) = delete;

    // path: the module file in the machine's folder; it is never looked for
    // anywhere else. The passer (null: a fresh one) becomes the host's.
    bool Load(const char16_t* path, const char16_t* passerText, bool showMessages, DataPasser* passer);
    void Unload();

    bool IsLoaded() const { return m_created == 1; }
    int32_t Created() const { return m_created; }
    LibraryHandle* Library() { return m_library; }
    DataPasser* Passer() { return m_passer; }
    VokText Name() const;
    VokText Description();
    VokText Extension();
    VokText Prefix();
    // The text of the last refusal (empty when the last load went through).
    const VokText& LastMessage() const { return m_message; }

    // The file name the host loads for a configured name: the stem gets
    // "64" unless it already ends so (case ignored).
    static VokText ModuleFileName(const char16_t* path);

private:
    void ReleasePasser();

    LibraryHandle* m_library;
    VokText m_name;
    int32_t m_created;
    DataPasser* m_passer;
    VokText m_message;
};

#endif
