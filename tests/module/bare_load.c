/* Loads the module into a process that has nothing but the C library, creates
 * one instance through the entry function and closes it again: what a host's
 * plug-in scanner does. Exit status 0 on success. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef intptr_t (*Callback)(void*, int32_t, int32_t, intptr_t, void*, float);
typedef void* (*Entry)(Callback);

static intptr_t host(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                     float opt) {
    (void)effect, (void)index, (void)value, (void)opt;
    if (opcode == 1)
        return 2400;
    if (opcode == 33 && ptr != NULL)
        strcpy((char*)ptr, "bare");
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    Entry entry = (Entry)dlsym(module, "VSTPluginMain");
    if (entry == NULL) {
        fprintf(stderr, "no VSTPluginMain\n");
        return 1;
    }
    unsigned char* effect = entry(host);
    int32_t magic = 0;
    if (effect == NULL || (memcpy(&magic, effect, 4), magic != 0x56737450)) {
        fprintf(stderr, "no effect record\n");
        return 1;
    }
    Callback dispatcher;
    memcpy(&dispatcher, effect + 8, sizeof(dispatcher));
    dispatcher(effect, 1 /* effClose */, 0, 0, NULL, 0.0f);
    dlclose(module);
    printf("loaded, created and closed %s\n", argv[1]);
    return 0;
}
