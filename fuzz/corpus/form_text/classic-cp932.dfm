object Form1: TForm1
  Font.Charset = SHIFTJIS_CHARSET
  Font.Name = '‚l‚r ‚oƒSƒVƒbƒN'
  object Button1: TButton
    Caption = 'ŒŸõ'
  end
end
