; a module without code

