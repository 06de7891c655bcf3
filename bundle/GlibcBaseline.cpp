// Studio Linux hosts run distributions with glibc 2.28. The build machine's C library gives some
// calls newer symbol versions (the math functions without their error wrappers, the thread calls
// moved from libpthread into libc, stat without its version argument), so the module links each of
// them through a wrapper (ld --wrap, listed in bundle/CMakeLists.txt) bound to the oldest version
// of the same entry point. On the build machine both versions run the same code, so frames do not
// change.
#include <sys/stat.h>

#include <pthread.h>

extern "C" {

// The old symbol versions, reached under local names (bound below).
double kinovaExpBaseline(double);
double kinovaLogBaseline(double);
double kinovaPowBaseline(double, double);
double kinovaHypotBaseline(double, double);
int kinovaPthreadOnceBaseline(pthread_once_t*, void (*)());
int kinovaPthreadTrylockBaseline(pthread_mutex_t*);
int kinovaPthreadCreateBaseline(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
int kinovaPthreadJoinBaseline(pthread_t, void**);
int kinovaPthreadDetachBaseline(pthread_t);
int kinovaPthreadKeyCreateBaseline(pthread_key_t*, void (*)(void*));
int kinovaPthreadKeyDeleteBaseline(pthread_key_t);
void* kinovaPthreadGetspecificBaseline(pthread_key_t);
int kinovaPthreadSetspecificBaseline(pthread_key_t, const void*);
// Before glibc 2.33 stat and fstat were inline calls of these, with the layout version first.
int kinovaXstatBaseline(int, const char*, struct stat*);
int kinovaFxstatBaseline(int, int, struct stat*);

// Every reference to a local name becomes a reference to that version of the entry point.
__asm__(".symver kinovaExpBaseline, exp@GLIBC_2.2.5");
__asm__(".symver kinovaLogBaseline, log@GLIBC_2.2.5");
__asm__(".symver kinovaPowBaseline, pow@GLIBC_2.2.5");
__asm__(".symver kinovaHypotBaseline, hypot@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadOnceBaseline, pthread_once@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadTrylockBaseline, pthread_mutex_trylock@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadCreateBaseline, pthread_create@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadJoinBaseline, pthread_join@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadDetachBaseline, pthread_detach@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadKeyCreateBaseline, pthread_key_create@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadKeyDeleteBaseline, pthread_key_delete@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadGetspecificBaseline, pthread_getspecific@GLIBC_2.2.5");
__asm__(".symver kinovaPthreadSetspecificBaseline, pthread_setspecific@GLIBC_2.2.5");
__asm__(".symver kinovaXstatBaseline, __xstat@GLIBC_2.2.5");
__asm__(".symver kinovaFxstatBaseline, __fxstat@GLIBC_2.2.5");

double __wrap_exp(double x) { return kinovaExpBaseline(x); }
double __wrap_log(double x) { return kinovaLogBaseline(x); }
double __wrap_pow(double x, double y) { return kinovaPowBaseline(x, y); }
double __wrap_hypot(double x, double y) { return kinovaHypotBaseline(x, y); }
int __wrap_pthread_once(pthread_once_t* once, void (*routine)()) { return kinovaPthreadOnceBaseline(once, routine); }
int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex) { return kinovaPthreadTrylockBaseline(mutex); }
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    return kinovaPthreadCreateBaseline(thread, attr, routine, arg);
}
int __wrap_pthread_join(pthread_t thread, void** result) { return kinovaPthreadJoinBaseline(thread, result); }
int __wrap_pthread_detach(pthread_t thread) { return kinovaPthreadDetachBaseline(thread); }
int __wrap_pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    return kinovaPthreadKeyCreateBaseline(key, destructor);
}
int __wrap_pthread_key_delete(pthread_key_t key) { return kinovaPthreadKeyDeleteBaseline(key); }
void* __wrap_pthread_getspecific(pthread_key_t key) { return kinovaPthreadGetspecificBaseline(key); }
int __wrap_pthread_setspecific(pthread_key_t key, const void* value)
{
    return kinovaPthreadSetspecificBaseline(key, value);
}

// The kernel's struct stat layout on x86-64 (_STAT_VER_LINUX).
constexpr int kStatLayout = 1;
int __wrap_stat(const char* path, struct stat* info) { return kinovaXstatBaseline(kStatLayout, path, info); }
int __wrap_fstat(int fd, struct stat* info) { return kinovaFxstatBaseline(kStatLayout, fd, info); }

// glibc 2.32 tells the C++ runtime whether the process has one thread, so that it may skip atomic
// reference counting. Answering "not known to be single-threaded" keeps the atomic operations,
// which are right in every process.
char __wrap___libc_single_threaded = 0;

}  // extern "C"
