// Completion and event handlers of the WebView2 interfaces as function objects: one COM
// object per handler, with its own reference count, that calls the function on Invoke.
//   auto* pHandler = CWebView2Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
//       HRESULT, ICoreWebView2Environment*>::Create([](HRESULT hr, ICoreWebView2Environment* p)
//       { ...; return S_OK; });
//   loader.CreateEnvironment(folder, pHandler);
//   pHandler->Release();   // the loader keeps its own reference as long as it needs one
#pragma once
#include "WebView2Interfaces.h"
#include <functional>
#include <new>
#include <utility>

template <class Interface, class... Args>
class CWebView2Callback : public Interface
{
public:
	typedef std::function<HRESULT(Args...)> Function;

	// A handler with one reference, owned by the caller; NULL when memory is short.
	static Interface* Create(Function function)
	{
		return new (std::nothrow) CWebView2Callback(std::move(function));
	}

	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
	{
		if (ppv == NULL)
			return E_POINTER;
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(Interface)))
		{
			*ppv = static_cast<Interface*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override
	{
		return (ULONG)::InterlockedIncrement(&m_nRefs);
	}
	ULONG STDMETHODCALLTYPE Release() override
	{
		LONG nRefs = ::InterlockedDecrement(&m_nRefs);
		if (nRefs == 0)
			delete this;
		return (ULONG)nRefs;
	}
	HRESULT STDMETHODCALLTYPE Invoke(Args... args) override
	{
		return m_function ? m_function(args...) : S_OK;
	}

private:
	explicit CWebView2Callback(Function function) : m_nRefs(1), m_function(std::move(function)) {}
	virtual ~CWebView2Callback() {}

	LONG m_nRefs;
	Function m_function;
};

typedef CWebView2Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
	ICoreWebView2Environment*> CWebView2EnvironmentCompleted;
typedef CWebView2Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
	ICoreWebView2Controller*> CWebView2ControllerCompleted;
typedef CWebView2Callback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
	ICoreWebView2NewWindowRequestedEventArgs*> CWebView2NewWindowRequested;
